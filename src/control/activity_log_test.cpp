#include "control/activity_log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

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
  log.LOGBREAK();
  log.INSERTLOGDATE();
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

TEST(ActivityLogTest, TheTimeStampIsTwentyCharacters) {
  EXPECT_EQ(FormatTimeStamp(0).size(), 20u);
  EXPECT_EQ(FormatTimeStamp(1700000000).size(), 20u);
}

}  // namespace
}  // namespace hubtally
