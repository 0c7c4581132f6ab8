/*
 * Checks both network lookups against small tables. The own addresses are built by ParseOwnAddress
 * from settings values, so the text forms it makes are tested along with the lookups.
 */
#include "base/own_addresses.h"

#include <gtest/gtest.h>

namespace hubtally {
namespace {

OwnAddresses Addresses(std::initializer_list<const char*> values) {
  OwnAddresses own;
  for (const char* v : values) own.push_back(ParseOwnAddress(v));
  return own;
}

TEST(OwnAddressesTest, NetworkOfOwnAddressIsTheLastMatchAndNothingOtherwise) {
  // 21:1/100 is listed twice, so "later" shows that the last match wins. The whole text must be
  // equal, which is why 1:234/5.1 finds nothing.
  OwnAddresses own = Addresses({"1:234/5@fidonet", "21:1/100@anynet", "21:1/100@later"});
  struct Case {
    const char* address;
    const char* network;  // nullptr: no own address matches
  } cases[] = {
      {"21:1/100", "later"},  {"21:1/101", nullptr}, {"1:234/5", "fidonet"},
      {"1:234/5.1", nullptr}, {"", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> network = NetworkOfOwnAddress(own, c.address);
    if (c.network == nullptr) {
      EXPECT_FALSE(network.has_value()) << c.address;
    } else {
      // Compares the characters, not the pointers, and fails when the optional is empty.
      EXPECT_EQ(network, c.network) << c.address;
    }
  }
  EXPECT_FALSE(NetworkOfOwnAddress({}, "1:234/5").has_value());
}

TEST(OwnAddressesTest, NetworkOfZoneTable) {
  // Zone 3 is given as othernet to show that "fidonet" still wins there, and zone 46 has two
  // networks to show that the last one counts.
  OwnAddresses own = Addresses({"1:234/5@fidonet", "21:1/100@anynet", "3:712/848@othernet",
                                "46:1/1@first", "46:2/2@second"});
  struct Case {
    const char* address;
    const char* current;
    const char* result;
  } cases[] = {
      {"21:3/7", "", "anynet"},     {"2:5020/1", "", "fidonet"},
      {"3:712/848", "", "fidonet"}, {"99:1/1", "cur", "cur"},
      {"46:9/9", "", "second"},     {"1:234/5.1", "", "fidonet"},
      {"1", "", "fidonet"},         {"", "x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NetworkOfZone(own, c.address, c.current), c.result) << c.address;
  }
  // With an empty list even a zone 1 address keeps the current name.
  EXPECT_EQ(NetworkOfZone({}, "1:1/1", "as is"), "as is");
}

}  // namespace
}  // namespace hubtally
