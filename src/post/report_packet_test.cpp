/*
 * Builds packets with ReportPacket and checks them both through the ParsePacket reader and at
 * fixed byte offsets of the header. BoardPoster gives the tests a common sender, which some of
 * them alter in one field to see where that field ends up. The last test covers LocalPostTime
 * under several time zones.
 */
#include "post/report_packet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <tuple>

#include "support/packet_reader.h"
#include "support/time_zone.h"

namespace hubtally {
namespace {

// The address is zone 44, net 100, node 7 and point 0; the differing numbers make a swapped field
// show up in the offset checks.
EchoPoster BoardPoster() {
  EchoPoster poster;
  poster.echo = "LCB_STATS";
  poster.address = {44, 100, 7, 0};
  poster.board_name = "Linden Creek BBS";
  poster.from = "Odile Brannock";
  poster.to = "All";
  poster.program_version = "3.12.0.9";
  return poster;
}

TEST(ReportPacketTest, ReadsBackAsAHeaderFromAndToTheBoardAndOneMessageEach) {
  std::vector<EchoMessage> messages = {{"Echomail report, Dec 11", "AREA:LCB_STATS\rone\r"},
                                       {"Mailer report, Dec 11", "AREA:LCB_STATS\rtwo\r"}};
  // The time is passed in, so the expected date text does not depend on the clock.
  std::string bytes = ReportPacket(BoardPoster(), "PW", messages, {2026, 12, 15, 0, 5, 0});

  ReadPacket packet = ParsePacket(bytes);
  ASSERT_EQ(packet.problem, "");
  const std::string& header = packet.header;
  EXPECT_EQ(Get16At(header, 0), 7);     // origin node
  EXPECT_EQ(Get16At(header, 2), 7);     // destination node
  EXPECT_EQ(Get16At(header, 20), 100);  // origin net
  EXPECT_EQ(Get16At(header, 22), 100);  // destination net
  EXPECT_EQ(Get16At(header, 46), 44);   // origin zone
  EXPECT_EQ(Get16At(header, 48), 44);   // destination zone
  EXPECT_EQ(Get16At(header, 4), 2026);
  // The password field is 8 bytes, filled up with NULs. The length is given to std::string because
  // it would otherwise stop at the first NUL.
  EXPECT_EQ(header.substr(26, 8), std::string("PW\0\0\0\0\0\0", 8));
  EXPECT_EQ(header[25], 3);   // the version's major number
  EXPECT_EQ(header[43], 12);  // and its minor one
  ASSERT_EQ(packet.messages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const ReadMessage& m = packet.messages[i];
    EXPECT_EQ(m.origin_net, 100);
    EXPECT_EQ(m.destination_net, 100);
    EXPECT_EQ(m.origin_node, 7);
    EXPECT_EQ(m.destination_node, 7);
    // The date is 19 characters and a closing NUL; the length of 20 makes that NUL part of the
    // comparison.
    EXPECT_EQ(m.date, std::string("15 Dec 26  00:05:00\0", 20));
    EXPECT_EQ(m.from, "Odile Brannock");
    EXPECT_EQ(m.to, "All");
    EXPECT_EQ(m.subject, messages[i].subject);
    EXPECT_EQ(m.text, messages[i].text);
  }
}

TEST(ReportPacketTest, APointIsInThePointFieldsAndItsBossInTheNetAndNodeFields) {
  EchoPoster poster = BoardPoster();
  // Only the point differs from the board's usual address, so net and node must come out as they
  // do without one.
  poster.address.point = 9;
  ReadPacket packet =
      ParsePacket(ReportPacket(poster, "", {{"Mailer report", "AREA:LCB_STATS\rm\r"}}, {}));
  ASSERT_EQ(packet.problem, "");
  const std::string& header = packet.header;
  // The first entry spells out its pair type so that the list's type can be deduced; the others
  // follow it.
  for (auto [offset, value] : {std::pair<size_t, int>{0, 7},  // origin node
                               {2, 7},                       // destination node
                               {20, 100},                    // origin net
                               {22, 100},                    // destination net
                               {38, 0},                      // auxiliary net
                               {46, 44},                     // origin zone
                               {48, 44},                     // destination zone
                               {50, 9},                      // origin point
                               {52, 9}}) {                   // destination point
    EXPECT_EQ(Get16At(header, offset), value) << "offset " << offset;
  }
  ASSERT_EQ(packet.messages.size(), 1u);
  EXPECT_EQ(packet.messages[0].origin_net, 100);
  EXPECT_EQ(packet.messages[0].origin_node, 7);
  EXPECT_EQ(packet.messages[0].destination_node, 7);
}

TEST(ReportPacketTest, RevisionBytesKeepTheVersionsFirstTwoNumbersWithinAByte) {
  // "256.300" shows both numbers held at 255 instead of wrapping to 0 and 44, and "7" shows a
  // version with no dot getting a minor number of 0.
  for (auto [version, major, minor] : {std::tuple<const char*, int, int>{"2.0.0.0", 2, 0},
                                       {"0.255", 0, 255},
                                       {"256.300", 255, 255},
                                       {"7", 7, 0}}) {
    EchoPoster poster = BoardPoster();
    poster.program_version = version;
    std::string bytes = ReportPacket(poster, "", {}, {});
    // Cast first, because where char is signed a byte of 255 would read as -1.
    EXPECT_EQ(static_cast<uint8_t>(bytes[25]), major) << version;
    EXPECT_EQ(static_cast<uint8_t>(bytes[43]), minor) << version;
  }
}

TEST(ReportPacketTest, NoMessageIsAHeaderAndTheClose) {
  // The close is the 2 bytes after the header; it is written even when there are no messages.
  EXPECT_EQ(ReportPacket(BoardPoster(), "", {}, {}).size(), kPacketHeaderSize + 2);
}

TEST(ReportPacketTest, PostTimeIsLocalWithTheZoneOffset) {
  constexpr std::time_t kMoment = 1'797'292'800;  // 2026-12-15 00:00:00 UTC
  struct Case {
    const char* zone;
    PacketTime local;
    int offset;
  };
  // POSIX zone texts count hours west of UTC as positive, the opposite of utc_offset_minutes: EST5
  // is -300 and IST-5:30 is 330. EST5 also takes the date back to the day before.
  for (const Case& c :
       {Case{"UTC0", {2026, 12, 15, 0, 0, 0}, 0}, Case{"EST5", {2026, 12, 14, 19, 0, 0}, -300},
        Case{"IST-5:30", {2026, 12, 15, 5, 30, 0}, 330}}) {
    // Set before the call, since localtime_r goes by the process's time zone.
    TimeZone zone(c.zone);
    PostTime time = LocalPostTime(kMoment);
    EXPECT_EQ(MessageDateTime(time.local), MessageDateTime(c.local)) << c.zone;
    // The year is compared by itself because the message's date text holds only its last two
    // digits.
    EXPECT_EQ(time.local.year, c.local.year);
    EXPECT_EQ(time.utc_offset_minutes, c.offset) << c.zone;
  }
}

}  // namespace
}  // namespace hubtally
