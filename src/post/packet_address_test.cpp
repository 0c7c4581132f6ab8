/*
 * Holds ReadPacketAddress to its strict form with one table of accepted and refused values.
 * Accepted rows give all four numbers, with point 0 where the value writes none; refused rows
 * expect no address at all, even when the value begins with a good one.
 */
#include "post/packet_address.h"

#include <gtest/gtest.h>

namespace hubtally {
namespace {

using namespace std::string_view_literals;

TEST(PacketAddressTest, ReadsOnlyWholeAddressesWithEveryNumberInRange) {
  struct Case {
    std::string_view value;
    std::optional<FidoAddress> address;
  };
  // Leading zeros are plain decimal, so "012" is 12. The twenty-digit zone is refused at its fifth
  // digit, when 99999 passes 65535, long before 32 bits could overflow. The last row needs the sv
  // suffix: it counts the NUL in the length, while a plain literal would end there and read as the
  // good address "1:3641/12".
  const Case cases[] = {
      {"1:3641/12", FidoAddress{1, 3641, 12, 0}},
      {"1:3641/12@fidonet", FidoAddress{1, 3641, 12, 0}},
      {"1:3641/12.5@fidonet", FidoAddress{1, 3641, 12, 5}},
      {"1:3641/12.0", FidoAddress{1, 3641, 12, 0}},
      {"1:0/0", FidoAddress{1, 0, 0, 0}},
      {"65535:65535/65535.65535@a.b-c_D9", FidoAddress{65535, 65535, 65535, 65535}},
      {"01:03641/012", FidoAddress{1, 3641, 12, 0}},
      {" \t1:3641/12@fidonet \t", FidoAddress{1, 3641, 12, 0}},
      {" 1:3641/12.5 ", FidoAddress{1, 3641, 12, 5}},
      // What the reports' own reading takes as something else.
      {"1:3641@fidonet", std::nullopt},  // read there as 1:3641/1
      {"1:3641/12x", std::nullopt},      // as 1:3641/12
      {"1:3641/12 @fidonet", std::nullopt},
      {"1:3641/12@fidonet extra", std::nullopt},
      {"0:3641/12", std::nullopt},
      {"garbage", std::nullopt},
      {"", std::nullopt},
      // Each number past 16 bits, or with a sign or a space.
      {"65536:3641/12", std::nullopt},
      {"1:65536/12", std::nullopt},
      {"1:3641/65536", std::nullopt},
      {"1:3641/12.65536", std::nullopt},
      {"99999999999999999999:3641/12", std::nullopt},
      {"+1:3641/12", std::nullopt},
      {"1:-3641/12", std::nullopt},
      {"1: 3641/12", std::nullopt},
      // Missing or doubled parts.
      {":3641/12", std::nullopt},
      {"1:/12", std::nullopt},
      {"1:3641/", std::nullopt},
      {"1:3641/12.", std::nullopt},
      {"1:3641/12.5.6", std::nullopt},
      {"1:3641:12", std::nullopt},
      {"1:3641/12@", std::nullopt},
      {"1:3641/12@fido@net", std::nullopt},
      {"1:3641/12@fido\x1b", std::nullopt},
      {"1:3641/12\0"sv, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<FidoAddress> got = ReadPacketAddress(c.value);
    // Stops the test on a mismatch, so that c.address below is dereferenced only when it holds an
    // address.
    ASSERT_EQ(got.has_value(), c.address.has_value()) << c.value;
    if (got) {
      EXPECT_EQ(got->zone, c.address->zone) << c.value;
      EXPECT_EQ(got->net, c.address->net) << c.value;
      EXPECT_EQ(got->node, c.address->node) << c.value;
      EXPECT_EQ(got->point, c.address->point) << c.value;
    }
  }
}

}  // namespace
}  // namespace hubtally
