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

}  // namespace
}  // namespace hubtally
