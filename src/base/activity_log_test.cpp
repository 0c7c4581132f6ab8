#include "base/activity_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace hubtally {
namespace {

// The log's text with each 20-character time stamp at a line's start masked.
std::string Masked(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (line.size() >= 20 && line[4] == ' ' && line[17] == ':') line.replace(0, 20, "T");
    out += line + "\n";
    start = end + 1;
  }
  return out;
}

TEST(ActivityLogTest, LinesSectionStartsAndPiecesInOrder) {
  TempDir dir;
  ActivityLog log;
  ASSERT_EQ(log.Open(dir / "hubtally.log"), 0);
  log.WriteSeparator();
  log.WriteTimeStamp();
  log.Write(" header");
  log.Write("\n");
  log.Line(" Adding message count to node ", "1:2/3");
  log.Line(" Adding message count from node ");  // an empty name ends the line at once
  log.SectionStart(" Reading the FIDOPOLL.LOG file");
  EXPECT_EQ(log.Close(), 0);
  EXPECT_EQ(Masked(TempDir::ReadFile(dir / "hubtally.log")),
            std::string(kSeparatorText) + "\n" +
                "T header\n"
                "T Adding message count to node 1:2/3\n"
                "T Adding message count from node \n"
                "T" +
                std::string(kSeparatorText) + "\nT Reading the FIDOPOLL.LOG file\n");
}

TEST(ActivityLogTest, ManyLinesAndALongOneReachTheFileWholeAndInOrder) {
  // More than the buffer holds, a line longer than the buffer, and appending
  // to what an earlier run left.
  TempDir dir;
  dir.Write("hubtally.log", "earlier run\n");
  ActivityLog log;
  ASSERT_EQ(log.Open(dir / "hubtally.log"), 0);
  std::string expected = "earlier run\n";
  const std::string long_name(3 << 20, 'x');
  for (int k = 0; k < 60000; ++k) {
    std::string name = k == 30000 ? long_name : std::to_string(k);
    log.Line(" Incoming Echomail in ", name);
    expected += "T Incoming Echomail in " + name + "\n";
  }
  EXPECT_EQ(log.Close(), 0);
  EXPECT_EQ(Masked(TempDir::ReadFile(dir / "hubtally.log")), expected);
}

TEST(ActivityLogTest, PiecesOfEveryLengthArriveWhole) {
  // A line's text and name of every length from none to past the longest
  // copied without a call (64 bytes), each byte different from its
  // neighbours, so that a piece copied short, long or out of place shows.
  TempDir dir;
  ActivityLog log;
  ASSERT_EQ(log.Open(dir / "hubtally.log"), 0);
  auto piece = [](size_t n, char first) {
    std::string text;
    for (size_t k = 0; k < n; ++k) text.push_back(static_cast<char>(first + k % 26));
    return text;
  };
  std::string expected;
  for (size_t n = 0; n <= 70; ++n) {
    std::string text = piece(n, 'a'), name = piece(70 - n, 'A');
    log.Line(text, name);
    expected += "T" + text + name + "\n";
  }
  EXPECT_EQ(log.Close(), 0);
  EXPECT_EQ(Masked(TempDir::ReadFile(dir / "hubtally.log")), expected);
}

TEST(ActivityLogTest, TheTimeStampIsLocalYearMonthNameDayAndTimeZeroPadded) {
  struct Case {
    std::time_t t;
    const char* zone;
    const char* stamp;
  } cases[] = {
      {0, "UTC0", "1970 Jan 01 00:00:00"},
      {1520413503, "UTC0", "2018 Mar 07 09:05:03"},
      // every month name in its place
      {1738368000, "UTC0", "2025 Feb 01 00:00:00"},
      {1740787200, "UTC0", "2025 Mar 01 00:00:00"},
      {1743465600, "UTC0", "2025 Apr 01 00:00:00"},
      {1746057600, "UTC0", "2025 May 01 00:00:00"},
      {1748736000, "UTC0", "2025 Jun 01 00:00:00"},
      {1751328000, "UTC0", "2025 Jul 01 00:00:00"},
      {1754006400, "UTC0", "2025 Aug 01 00:00:00"},
      {1756684800, "UTC0", "2025 Sep 01 00:00:00"},
      {1759276800, "UTC0", "2025 Oct 01 00:00:00"},
      {1761955200, "UTC0", "2025 Nov 01 00:00:00"},
      {1764547200, "UTC0", "2025 Dec 01 00:00:00"},
      // the year's last second and the next one
      {1767225599, "UTC0", "2025 Dec 31 23:59:59"},
      {1767225600, "UTC0", "2026 Jan 01 00:00:00"},
      // local time: the same moment nine hours east is already the next year
      {1767225599, "XST-9", "2026 Jan 01 08:59:59"},
      {1765800000, "XST+5", "2025 Dec 15 07:00:00"},
  };
  for (const Case& c : cases) {
    TimeZone zone(c.zone);
    EXPECT_EQ(FormatTimeStamp(c.t), c.stamp) << c.t << " in " << c.zone;
  }
}

}  // namespace
}  // namespace hubtally
