/*
 * Compares whole views with literal text for a node with rows and an echo without, then uses
 * extreme numbers and names with control characters to check the width and content of the lines.
 * The dates all hang on one fixed last day, so the expected text does not depend on the day the
 * tests run.
 */
#include "report/history_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/board_run.h"

namespace hubtally {
namespace {

const CalendarDay kViewLastDay = *CalendarDay::FromDate(2026, 12, 14);
const DayRange kViewRange{kViewLastDay.Plus(-6), kViewLastDay};

TEST(HistoryViewTest, ANodesFactsThenItsRowsAndTheirTotals) {
  NodeHistory node{"1:3641/88", kViewLastDay.Plus(-400), kViewLastDay, {}};
  // The second day is all zeros: it still gets a row but is no day with traffic, hence 1 of the 5.
  // The 5 is the argument passed below, independent of the two rows and of the 7 days in the
  // range.
  node.days = {{kViewLastDay.Plus(-6), 3, 12, 40, 1234567, 345678}, {kViewLastDay, 0, 0, 0, 0, 0}};
  EXPECT_EQ(NodeHistoryView(node, kViewRange, 5),
            " Node 1:3641/88\n"
            " The day history from 2026-12-08 to 2026-12-14 (7 days)\n"
            "\n"
            " First seen         2025-11-09\n"
            " Last seen          2026-12-14\n"
            " Days with traffic  1 of the 5 days recorded\n"
            "\n"
            " Day         Connections  Messages In  Messages Out  Bytes In      Bytes Out\n"
            "    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   \n"
            " 2026-12-08  3            12           40            1,234,567     345,678\n"
            " 2026-12-14  0            0            0             0             0\n"
            "    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   \n"
            " Totals:     3            12           40            1,234,567     345,678\n");
}

TEST(HistoryViewTest, AnEchoWithNoRowInTheDaysShownSaysSo) {
  // The network is empty, so its expected line is the padded label alone and the spaces at its end
  // matter.
  const EchoHistory echo{"FERRY_TALK", "", kViewLastDay.Plus(-90), kViewLastDay.Plus(-60), {}};
  EXPECT_EQ(EchoHistoryView(echo, kViewRange, 7),
            " Echo FERRY_TALK\n"
            " The day history from 2026-12-08 to 2026-12-14 (7 days)\n"
            "\n"
            " Network            \n"
            " First seen         2026-09-15\n"
            " Last seen          2026-10-15\n"
            " Days with traffic  0 of the 7 days recorded\n"
            "\n"
            " Day         Inbound       Outbound      Dupes\n"
            "    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   \n"
            " No row in these days.\n");
}

TEST(HistoryViewTest, EveryLineFitsWhateverTheNumbersAndNamesAndNoControlCharacterPasses) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  NodeHistory node;  // field by field: g++ 12 warns wrongly of a name built in braces
  node.node.assign(100, 'N');
  // These bytes lie past the cut and vanish with the end of the name; the echo's name below is
  // short enough to show its replacements.
  node.node.append("\x1B[2J\x07\x7F");
  // Seven days of the largest value have a true sum beyond int64_t, so the width of the totals row
  // is under test as well.
  for (int32_t i = 0; i < 7; ++i)
    node.days.push_back({kViewLastDay.Plus(-i), kMost, kMost, kMost, kMost, kMost});
  EchoHistory echo{"E\r\nX\t", std::string(90, 'n'), kViewLastDay, kViewLastDay, {}};
  echo.days = {{kViewLastDay, kMost, std::numeric_limits<int64_t>::min(), kMost}};
  for (const std::string& view :
       {NodeHistoryView(node, kViewRange, 7), EchoHistoryView(echo, kViewRange, 1)}) {
    for (const std::string& line : SplitLines(view)) {
      EXPECT_LE(line.size(), 78u) << line;
      for (char c : line) {
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << line;
      }
    }
  }
  const std::vector<std::string> node_lines = SplitLines(NodeHistoryView(node, kViewRange, 7));
  // The 6 bytes of prefix, 69 of the name and 3 dots make 78.
  EXPECT_EQ(node_lines[0], " Node " + std::string(69, 'N') + "...");
  // A name that just fills the line stays whole.
  const NodeHistory fits{std::string(72, 'F'), kViewLastDay, kViewLastDay, {}};
  EXPECT_EQ(SplitLines(NodeHistoryView(fits, kViewRange, 0))[0], " Node " + std::string(72, 'F'));
  EXPECT_EQ(SplitLines(EchoHistoryView(echo, kViewRange, 1))[0], " Echo E??X?");
  // The explicit length of 9 keeps the string from ending at its zero byte. Space and 0x7E are the
  // first and last printable ASCII bytes, and both pass.
  EXPECT_EQ(TerminalText(std::string("a\0b\x1F\x20\x7E\x7F\x80\xFF", 9)),
            std::string("a?b? ~?\x80\xFF"));
}

}  // namespace
}  // namespace hubtally
