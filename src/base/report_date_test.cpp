#include "base/report_date.h"

#include <gtest/gtest.h>

#include <vector>

namespace hubtally {
namespace {

// The scan as every mode runs it: lines shown one after another while the
// scan goes on.
std::string Scan(size_t width, std::string start, const std::vector<std::string>& lines) {
  PlusLineDate date(width, std::move(start));
  for (const std::string& line : lines) {
    if (!date.Look(line)) break;
  }
  return date.date();
}

TEST(PlusLineDateTest, TheCharactersAfterTheFirstTwoOfTheFirstPlusLineThatGivesAny) {
  struct Case {
    size_t width;
    const char* start;
    std::vector<std::string> lines;
    const char* date;
  } cases[] = {
      // the echomail and node width
      {6, "", {"x", "+ 2019.10.21 11:43", "+ 2020.01.01"}, "2019.1"},
      {6, "", {"+", "+ ", "+x", "+ a"}, "a"},  // fewer than three characters give nothing
      {6, "", {"no plus", " + 2019"}, ""},     // "+" must begin the line
      {6, "", {"+ 2019", "+ 2020"}, "2019"},   // shorter than the width
      {10, "", {std::string(100, '+')}, "++++++++++"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scan(c.width, c.start, c.lines), c.date) << testing::PrintToString(c.lines);
  }
}

TEST(DateLinesTest, ShowingTheGatheredLinesGivesTheScanOfTheWholeLog) {
  // Every log of a few kinds of lines, every starting date: the scan fed
  // from the gathered lines ends where the scan over the whole log does.
  const std::vector<std::string> kinds = {"x", "+", "+ ", "+ 2019.10.21", "+ 2020.01.01 12:00",
                                          "+12", ""};
  const std::vector<std::string> starts = {"", "2000.01.01"};
  std::vector<std::vector<std::string>> logs = {{}};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::vector<std::string>> longer;
    for (const auto& log : logs) {
      if (static_cast<int>(log.size()) != length - 1) continue;
      for (const std::string& kind : kinds) {
        longer.push_back(log);
        longer.back().push_back(kind);
      }
    }
    logs.insert(logs.end(), longer.begin(), longer.end());
  }
  for (const auto& log : logs) {
    for (const std::string& start : starts) {
      DateLines gathered(10);
      for (const std::string& line : log) gathered.Look(line);
      PlusLineDate shown(10, start);
      gathered.ShowTo(shown);
      EXPECT_EQ(shown.date(), Scan(10, start, log)) << testing::PrintToString(log) << start;
    }
  }
}

}  // namespace
}  // namespace hubtally
