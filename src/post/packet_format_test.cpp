/*
 * Checks the packet's bytes by position: each test appends one piece to a string, then reads
 * integers with Get16 and compares text as substrings. The expected strings with NULs inside are
 * mostly built with an explicit length, because a plain literal would be cut at the first NUL.
 */
#include "post/packet_format.h"

#include <gtest/gtest.h>

namespace hubtally {
namespace {

// Each byte is made unsigned before the two are joined. The low byte of 2470 is 0xA6; as a signed
// char it would be negative, and its sign bits would overwrite the high byte.
uint16_t Get16(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

const PacketTime kTime{2026, 12, 15, 20, 23, 7};

TEST(PacketFormatTest, HeaderCarriesEveryFieldAtItsOffset) {
  // Origin and destination differ in every part, so two swapped fields cannot pass unnoticed.
  PacketHeader header{{1, 3641, 12, 0}, {2, 2470, 115, 3}, kTime, "SECRET"};
  header.revision_major = 2;
  header.revision_minor = 7;
  std::string bytes;
  AppendPacketHeader(bytes, header);
  ASSERT_EQ(bytes.size(), kPacketHeaderSize);

  struct Field16 {
    size_t offset;
    uint16_t value;
  };
  for (Field16 f :
       {Field16{0, 12}, {2, 115},     {4, 2026},    {6, 11},    {8, 15},    {10, 20}, {12, 23},
        {14, 7},        {16, 0},      {18, 2},      {20, 3641}, {22, 2470}, {34, 1},  {36, 2},
        {38, 0},        {40, 0x0100}, {44, 0x0001}, {46, 1},    {48, 2},    {50, 0},  {52, 3}}) {
    EXPECT_EQ(Get16(bytes, f.offset), f.value) << "offset " << f.offset;
  }
  EXPECT_EQ(static_cast<uint8_t>(bytes[24]), 0xFE);  // product code, low byte
  EXPECT_EQ(bytes[25], 2);
  EXPECT_EQ(bytes.substr(26, 8), std::string("SECRET\0\0", 8));
  EXPECT_EQ(bytes[42], 0);  // product code, high byte
  EXPECT_EQ(bytes[43], 7);
  EXPECT_EQ(bytes.substr(54, 4), std::string(4, '\0'));
}

TEST(PacketFormatTest, TimePartsOutsideTheirSixteenBitsReadAsZero) {
  std::string bytes;
  // 65535 is the largest value a field holds and is kept, while 70000 and -1 fall outside and read
  // as 0.
  AppendPacketHeader(bytes, {{}, {}, {65535, 0, 70000, -1, 0, 65535}, ""});
  EXPECT_EQ(Get16(bytes, 4), 65535);
  EXPECT_EQ(Get16(bytes, 6), 0);  // month 0 is no month
  EXPECT_EQ(Get16(bytes, 8), 0);
  EXPECT_EQ(Get16(bytes, 10), 0);
  EXPECT_EQ(Get16(bytes, 14), 65535);
}

TEST(PacketFormatTest, PasswordKeepsEightBytesWithoutANulAndStopsAtANul) {
  // Uncut, the "I" and "J" of the first password would land at offsets 34 and 35, in the origin
  // zone, which is 0 here.
  for (auto [given, kept] : {std::pair<std::string, std::string>{"ABCDEFGHIJ", "ABCDEFGH"},
                             {std::string("AB\0CD", 5), std::string("AB\0\0\0\0\0\0", 8)},
                             {"", std::string(8, '\0')}}) {
    std::string bytes;
    AppendPacketHeader(bytes, {{}, {}, kTime, given});
    EXPECT_EQ(bytes.substr(26, 8), kept);
    EXPECT_EQ(Get16(bytes, 34), 0) << "the zone after the password stays in place";
  }
}

TEST(PacketFormatTest, PackedMessageFieldsAreCutToTheirLimits) {
  const std::string long_name(50, 'n'), long_subject(90, 's');
  std::string bytes;
  // The views in the message point into strings made within this same call; those live until the
  // whole statement ends, so they outlast the append.
  AppendPackedMessage(bytes, {{1, 3641, 12, 0},
                              {1, 3641, 12, 0},
                              kTime,
                              long_name,
                              std::string("Odile\0Brannock", 14),
                              long_subject,
                              "text\r"});
  ASSERT_GE(bytes.size(), kPackedMessageFixedSize);
  EXPECT_EQ(Get16(bytes, 0), 2);
  EXPECT_EQ(Get16(bytes, 2), 12);
  EXPECT_EQ(Get16(bytes, 4), 12);
  EXPECT_EQ(Get16(bytes, 6), 3641);
  EXPECT_EQ(Get16(bytes, 8), 3641);
  EXPECT_EQ(Get16(bytes, 10), 0);
  EXPECT_EQ(Get16(bytes, 12), 0);
  EXPECT_EQ(bytes.substr(14, 20), std::string("15 Dec 26  20:23:07\0", 20));
  // "Brannock" is gone, and the subject follows directly after the NUL of "Odile".
  EXPECT_EQ(bytes.substr(34), std::string(35, 'n') + '\0' + "Odile" + '\0' + std::string(71, 's') +
                                  '\0' + "text\r" + '\0');
}

TEST(PacketFormatTest, PacketEndsWithTwoZeroBytes) {
  // Starts from a string that is not empty, to show that the end is added and nothing before it is
  // replaced.
  std::string bytes = "x";
  AppendPacketEnd(bytes);
  EXPECT_EQ(bytes, std::string("x\0\0", 3));
}

TEST(PacketFormatTest, MessageDateTimeIsAlwaysNineteenCharacters) {
  struct Case {
    PacketTime time;
    const char* text;
  };
  // The last row has no valid date and still fills the width: year -5 becomes 95, day -1 becomes
  // 99 and hour 100 becomes 00. Minute 61 and second 60 pass as they are, since only two digits
  // are asked for, not a real time.
  for (const Case& c : {Case{{2026, 1, 5, 3, 4, 9}, "05 Jan 26  03:04:09"},
                        Case{{2000, 12, 31, 23, 59, 59}, "31 Dec 00  23:59:59"},
                        Case{{2109, 6, 1, 0, 0, 0}, "01 Jun 09  00:00:00"},
                        Case{{-5, 13, -1, 100, 61, 60}, "99 ??? 95  00:61:60"}}) {
    EXPECT_EQ(MessageDateTime(c.time), c.text);
  }
}

}  // namespace
}  // namespace hubtally
