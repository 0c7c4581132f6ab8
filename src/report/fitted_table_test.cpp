#include "report/fitted_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/page.h"

namespace hubtally {
namespace {

using Kind = FittedTable::Kind;

TEST(FittedTableTest, NumbersAreWholeWhereTheyFitAndShortenedToTheSmallestUnitThatDoes) {
  struct Case {
    int64_t value;
    size_t room;
    bool change;
    const char* text;
  } cases[] = {
      {0, 1, false, "0"},
      {0, 1, true, "0"},
      {1234567, 9, false, "1,234,567"},
      {1234567, 9, true, "+1,235K"},
      {1234567, 8, false, "1,235K"},
      {1234499, 5, false, "1M"},
      {-1234567, 7, true, "-1,235K"},
      {-1234567, 6, true, "-1M"},
      {999500, 4, false, "1M"},  // half a thousand rounds up
      {999499, 4, false, "999K"},
      {6000000000, 12, false, "6,000,000K"},
      {6000000000, 9, false, "6,000M"},
      {6000000000, 4, true, "+6G"},
      {INT64_MAX, 25, false, "9,223,372,036,854,775,807"},
      {INT64_MAX, 24, false, "9,223,372,036,854,776K"},
      {INT64_MAX, 6, false, "9,223P"},
      {INT64_MAX, 5, true, "+9E"},
      {INT64_MIN, 6, true, "-9E"},
      {INT64_MIN, 1, true, "-9E"},  // the shortest form, whatever the room
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberInRoom(c.value, c.room, c.change), c.text) << c.value << " in " << c.room;
  }
}

// The lines of `table` as written, the rule lines marked "rule".
std::vector<std::string> Lines(const FittedTable& table) {
  ReportFile out(ReportFile::kInMemory);
  table.Write(out);
  out.Close();
  std::vector<std::string> lines;
  const std::string& text = out.text();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    lines.push_back(line.find("-=-=-") != std::string::npos ? "rule" : line);
    at = end + 1;
  }
  return lines;
}

FittedTable Traffic() {
  return FittedTable({{"Echo Name", Kind::kName, 51},
                      {"Window", Kind::kCount, 9},
                      {"Before", Kind::kCount, 9},
                      {"Change", Kind::kChange}});
}

TEST(FittedTableTest, ColumnsKeepTheirWidthsAndGrowWithASpaceAfterEveryText) {
  FittedTable table = Traffic();
  table.Row({std::string("GENERAL"), int64_t{7}, int64_t{4}, int64_t{3}});
  table.Rule();
  table.Row({std::string("Totals:"), int64_t{7}, int64_t{4}, int64_t{3}});
  const std::vector<std::string> usual = {
      " Echo Name                                          Window   Before   Change", "rule",
      " GENERAL                                            7        4        +3", "rule",
      " Totals:                                            7        4        +3"};
  EXPECT_EQ(Lines(table), usual);

  // A number longer than its column moves the columns after it in every row.
  table.Row({std::string("BUSY"), int64_t{12345678}, int64_t{0}, int64_t{0}});
  EXPECT_EQ(Lines(table).back(),
            " BUSY                                               12,345,678 0        0");
  EXPECT_EQ(Lines(table)[2],
            " GENERAL                                            7          4        +3");
}

TEST(FittedTableTest, ATooWideTableGivesUpPaddingThenCutsNamesThenShortensNumbers) {
  const std::string long_name(50, 'N');
  FittedTable padding = Traffic();
  padding.Row({std::string("GENERAL"), int64_t{1234567890123}, int64_t{0}, int64_t{0}});
  // Seven columns fewer of the name's padding: the heading line is 78 long.
  EXPECT_EQ(Lines(padding)[2],
            " GENERAL" + std::string(44 - 7, ' ') + "1,234,567,890,123 0        0");
  EXPECT_EQ(Lines(padding)[0].size(), kPageWidth);

  FittedTable names = Traffic();
  names.Row({long_name, int64_t{1234567890123}, int64_t{1234567890123}, int64_t{0}});
  EXPECT_EQ(Lines(names)[0],
            " Echo Name                          Window            Before            "
            "Change");
  EXPECT_EQ(Lines(names)[2],
            " " + std::string(31, 'N') + "... 1,234,567,890,123 1,234,567,890,123 0");

  // The name can give no more than its 15 characters; the widest number
  // column gives one character at a time, each number in the smallest unit
  // that fits what its column has left.
  FittedTable numbers = Traffic();
  numbers.Row({long_name, INT64_MAX, INT64_MIN + 1, INT64_MIN});
  const std::vector<std::string> lines = Lines(numbers);
  EXPECT_EQ(lines[0], " Echo Name       Window             Before              Change");
  EXPECT_EQ(lines[2],
            " NNNNNNNNNNNN... 9,223,372,036,855M -9,223,372,036,855M -9,223,372,036,855M");
  for (const std::string& line : lines) EXPECT_LE(line.size(), kPageWidth) << line;
}

// Any column may hold numbers, the first one too.
TEST(FittedTableTest, EveryNumberColumnIsShortenedTheFirstToo) {
  FittedTable table({{"In", Kind::kCount, 5},
                     {"Out", Kind::kCount, 5},
                     {"Sent", Kind::kCount, 5},
                     {"Change", Kind::kChange}});
  table.Row({INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX});
  EXPECT_EQ(Lines(table)[2],
            " 9,223,372,036,855M 9,223,372,036,855M 9,223,372,036,855M +9,223,372,036,855M");
}

// Texts that are never cut leave nothing to give: the line is written as it
// is, past the page, rather than fitted forever.
TEST(FittedTableTest, ATableOfTextsThatCannotFitIsWrittenWhole) {
  FittedTable table({{"Kind", Kind::kText, 9}, {"Day", Kind::kText}});
  table.Row({std::string(70, 'k'), std::string(20, 'd')});
  EXPECT_EQ(Lines(table)[2], " " + std::string(70, 'k') + " " + std::string(20, 'd'));
}

TEST(FittedTableTest, GroupHeadingsStandOverTheirFirstColumn) {
  FittedTable table({{"Node", Kind::kName, 16},
                     {"Window", Kind::kCount, 7},
                     {"Before", Kind::kCount, 7},
                     {"Change", Kind::kChange, 8},
                     {"Window", Kind::kCount, 13},
                     {"Before", Kind::kCount, 13},
                     {"Change", Kind::kChange}});
  table.GroupHeading(1, "Connections");
  table.GroupHeading(4, "Bytes In and Out");
  table.Row({std::string("1:3641/1"), int64_t{2}, int64_t{1}, int64_t{1}, int64_t{1234567},
             int64_t{500}, int64_t{1234067}});
  EXPECT_EQ(Lines(table), (std::vector<std::string>{
                              "                 Connections           Bytes In and Out",
                              " Node            Window Before Change  Window       Before       "
                              "Change",
                              "rule",
                              " 1:3641/1        2      1      +1      1,234,567    500          "
                              "+1,234,067"}));

  // Six of the largest numbers: the widest columns shortened together until
  // the line fits (the signed ones, a character wider, first).
  for (int i = 0; i < 2; ++i) {
    table.Row({std::string("9:9999/9999"), INT64_MAX, INT64_MAX, INT64_MIN, INT64_MAX, INT64_MIN,
               INT64_MAX});
  }
  const std::vector<std::string> lines = Lines(table);
  for (const std::string& line : lines) EXPECT_LE(line.size(), kPageWidth) << line;
  EXPECT_EQ(lines[0], "             Connections                   Bytes In and Out");
  // Addresses as long as the node tally keeps: the numbers go narrower
  // than the names, which are never cut.
  table.Row({std::string("12345:12345/123"), int64_t{1234567890123456789},
             int64_t{1234567890123456789}, int64_t{0}, int64_t{1234567890123456789},
             int64_t{1234567890123456789}, int64_t{-1234567890123456789}});
  for (const std::string& line : Lines(table)) EXPECT_LE(line.size(), kPageWidth) << line;
  EXPECT_EQ(Lines(table)[6].substr(0, 17), " 12345:12345/123 ");
  EXPECT_EQ(lines[4], " 9:9999/9999 9,223,372T 9,223,372T -9,223P 9,223,372T -9,223P +9,223P");
}

}  // namespace
}  // namespace hubtally
