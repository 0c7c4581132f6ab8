/*
 * Renders a small history of nine days and looks for exact pieces of markup in the map and the
 * table. The expected positions and opacities follow from the map's layout constants, so a change
 * to the cell size or margins changes the numbers here too. One day has no recorded hours, to show
 * how the map and the table each pass over it.
 */
#include "publish/heat_map.h"

#include <gtest/gtest.h>

#include <string>

namespace hubtally {
namespace {

// Nine days, the second without its hours; day d had d sessions at 00:00.
PageHistory NineDays() {
  PageHistory history;
  for (int d = 1; d <= 9; ++d) {
    // The reference is used only within this turn, since the next emplace_back may move the days.
    PageHistory::HourDay& day = history.hour_days.emplace_back();
    // Putting a "0" before the number holds only while d has one digit.
    day.day = "2026-12-0" + std::to_string(d);
    day.recorded = d != 2;
    day.answered[0] = d;
  }
  return history;
}

TEST(HeatMapTest, CellsDaysAcrossHoursDownWithTheirLabels) {
  std::string map;
  AppendHeatMap(map, NineDays());
  // The first day stands at x 38, the third at 38 + 2 * 12 = 62 and the ninth at 38 + 8 * 12 =
  // 134; hour 23 is at y 30 + 23 * 9 = 237. Opacity is measured against the ninth day's 9
  // sessions: 1 gives 0.29 and 3 gives 0.2 + 0.8 / 3, or 0.47.
  for (const char* drawn : {
           "<svg class=\"chart\" viewBox=\"0 0 400 290\" role=\"img\"",
           "against the busiest hour of 9 sessions.",
           "<text x=\"200\" y=\"18\" class=\"chart-title\" text-anchor=\"middle\">Sessions by "
           "hour</text>",
           // An hour label every three hours, beside its row.
           "<text x=\"34\" y=\"38\" class=\"tick\" text-anchor=\"end\">00:00</text>",
           "<text x=\"34\" y=\"227\" class=\"tick\" text-anchor=\"end\">21:00</text>",
           // A cell 12 units a day across, 9 an hour down, a unit apart.
           "<rect class=\"s0\" x=\"38\" y=\"30\" width=\"11\" height=\"8\" fill-opacity=\"0.29\" "
           "data-day=\"2026-12-01\" data-hour=\"0\"",
           "<rect class=\"s0\" x=\"62\" y=\"30\" width=\"11\" height=\"8\" fill-opacity=\"0.47\" "
           "data-day=\"2026-12-03\" data-hour=\"0\"",
           "<rect class=\"s0\" x=\"134\" y=\"237\" width=\"11\" height=\"8\" fill-opacity=\"0.06\" "
           "data-day=\"2026-12-09\" data-hour=\"23\" data-sessions=\"0\">",
           // A date every seventh day back from the last, ending at its column's edge.
           "<text x=\"146\" y=\"262\" class=\"tick\" text-anchor=\"end\">12-09</text>",
           "<text x=\"62\" y=\"262\" class=\"tick\" text-anchor=\"end\">12-02</text>",
           "<text x=\"219\" y=\"282\" class=\"axis-label\" "
           "text-anchor=\"middle\">Day</text></svg>\n",
       }) {
    EXPECT_NE(map.find(drawn), std::string::npos) << drawn;
  }
  size_t dates = 0;
  // Only date labels stand at y 262, so counting that text counts the dates: the ninth day and the
  // second, seven days before it.
  for (size_t at = map.find("y=\"262\""); at != std::string::npos;
       at = map.find("y=\"262\"", at + 1)) {
    ++dates;
  }
  EXPECT_EQ(dates, 2u);
  // The second day has its date below the map but no cells.
  EXPECT_EQ(map.find("data-day=\"2026-12-02\""), std::string::npos);
  EXPECT_FALSE(AnyHoursRecorded(PageHistory{}));
  EXPECT_TRUE(AnyHoursRecorded(NineDays()));
}

TEST(HeatMapTest, TheTableHasAColumnAnHourAndARowARecordedDay) {
  std::string table;
  AppendHoursTable(table, NineDays());
  std::string head = "<thead><tr><th scope=\"col\">Day</th>";
  for (const char* hour :
       {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
        "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"}) {
    head += std::string("<th scope=\"col\" class=\"n\">") + hour + "</th>";
  }
  // The head runs straight on into the first row, so nothing can stand between them unnoticed.
  head += "</tr></thead>\n<tbody>\n<tr><th scope=\"row\">2026-12-01</th><td class=\"n\">1</td>";
  EXPECT_NE(table.find(head), std::string::npos);
  // The first day's row whole: 24 cells, then its end.
  std::string row = "<tr><th scope=\"row\">2026-12-01</th><td class=\"n\">1</td>";
  for (int h = 1; h < 24; ++h) row += "<td class=\"n\">0</td>";
  EXPECT_NE(table.find(row + "</tr>\n"), std::string::npos);
  // In the table the unrecorded day leaves no trace.
  EXPECT_EQ(table.find("2026-12-02"), std::string::npos);
  EXPECT_TRUE(table.ends_with("</tr>\n</tbody>\n</table></div>\n"));
}

}  // namespace
}  // namespace hubtally
