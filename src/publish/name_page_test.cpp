/*
 * Checks the node and echo pages by building them into a string and searching it for exact pieces
 * of HTML. Days are counted back from one fixed last day, so the expected dates do not depend on
 * the clock. The helpers cut out a part of the page, count a text in it or read a chart line's
 * points back from its SVG. The tests cover a full node page, an echo with no recorded day, and
 * names and links full of markup characters.
 */
#include "publish/name_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/utf8.h"

namespace hubtally {
namespace {

const PageTexts kNamePageTexts{"Linden Creek BBS", {"2.0.0.0", "Linux/64"}};
const CalendarDay kNamePageLastDay = *CalendarDay::FromDate(2026, 12, 14);

// DayBack(0) is 2026-12-14 itself and DayBack(89) is 2026-09-16, the first of 90 days counting
// both ends.
CalendarDay DayBack(int32_t back) { return kNamePageLastDay.Plus(-back); }

// The page's pieces between `from` and `to` (both included).
std::string PartBetween(const std::string& page, const std::string& from, const std::string& to) {
  const size_t start = page.find(from);
  // A missing start gives a readable text instead of a piece, so a comparison fails and shows what
  // was not found.
  if (start == std::string::npos) return "(no " + from + ")";
  return page.substr(start, page.find(to, start) + to.size() - start);
}

size_t CountOf(const std::string& page, const std::string& what) {
  size_t n = 0;
  for (size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
  return n;
}

// Every point of the chart `id`'s line of series `series`, as "x,y".
std::vector<std::string> LinePoints(const std::string& page, const std::string& id, int series) {
  // The chart is cut out first because the series are numbered from 0 in each chart; a search of
  // the whole node page for series 0 of the bytes chart would find the connections line instead.
  const std::string chart = PartBetween(page, "<title id=\"" + id + "-title\">", "</svg>");
  const std::string line = "<polyline class=\"l" + std::to_string(series) + "\" points=\"";
  const size_t start = chart.find(line);
  if (start == std::string::npos) return {};
  std::string points = chart.substr(start + line.size());
  points.resize(points.find('"'));
  std::vector<std::string> out;
  for (size_t at = 0; at <= points.size();) {
    // After the last point no space is found, and the minimum turns that into the end of the text;
    // `at` then becomes one past the size, which ends the loop.
    const size_t end = std::min(points.find(' ', at), points.size());
    out.push_back(points.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

TEST(NamePageTest, ANodesDaysAsChartsOverEveryRecordedDayAndItsRowsAsATable) {
  // The node was first seen long before the 90 days shown, so the fact must come from the
  // history's own field and not from the rows.
  NodeHistory node{"1:3641/88", DayBack(400), DayBack(0), {}};
  // The second row holds only zeros: it gets a table row but is not a day with traffic, hence "1
  // of the 4 days recorded" below.
  node.days = {{DayBack(4), 3, 12, 40, 1234567, 345678}, {DayBack(0), 0, 0, 0, 0, 0}};
  // Recorded days: the node has no row on two of them.
  const std::vector<CalendarDay> recorded = {DayBack(4), DayBack(3), DayBack(1), DayBack(0)};
  const NamePageFrame frame{kNamePageTexts, "../index.html", {DayBack(89), kNamePageLastDay}};
  std::string page;
  AppendNodePage(page, frame, recorded, node);

  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_NE(page.find("<title>Linden Creek BBS: node 1:3641/88</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Node 1:3641/88</h1>"), std::string::npos);
  EXPECT_NE(page.find("Linden Creek BBS, the day history from 2026-09-16 to 2026-12-14"),
            std::string::npos);
  EXPECT_EQ(CountOf(page, "<a href=\"../index.html\">Back to the mail statistics</a>"), 2u);
  EXPECT_EQ(PartBetween(page, "<dl class=\"facts\">", "</dl>"),
            "<dl class=\"facts\">\n"
            "<dt>First seen</dt><dd>2025-11-09</dd>\n"
            "<dt>Last seen</dt><dd>2026-12-14</dd>\n"
            "<dt>Days with traffic</dt><dd>1 of the 4 days recorded</dd>\n"
            "</dl>");
  EXPECT_EQ(PartBetween(page, "<tbody>", "</tfoot>"),
            "<tbody>\n"
            "<tr><th scope=\"row\">2026-12-10</th><td class=\"n\">3</td><td class=\"n\">12</td>"
            "<td class=\"n\">40</td><td class=\"n\">1,234,567</td><td class=\"n\">345,678</td>"
            "</tr>\n"
            "<tr><th scope=\"row\">2026-12-14</th><td class=\"n\">0</td><td class=\"n\">0</td>"
            "<td class=\"n\">0</td><td class=\"n\">0</td><td class=\"n\">0</td></tr>\n"
            "</tbody>\n<tfoot>"
            "<tr><th scope=\"row\">Totals</th><td class=\"n\">3</td><td class=\"n\">12</td>"
            "<td class=\"n\">40</td><td class=\"n\">1,234,567</td><td class=\"n\">345,678</td>"
            "</tr>\n</tfoot>");
  // One point per recorded day, oldest first, zero (the axis, y 196) where
  // the node has no row; bytes in and out as two lines.
  EXPECT_EQ(LinePoints(page, "connections", 0),
            (std::vector<std::string>{"52,36", "162.7,196", "273.3,196", "384,196"}));
  // Points are spaced by position, not by date: the connections above stand about 110.7 apart
  // although 12-12 is missing between the second and the third.
  EXPECT_EQ(LinePoints(page, "bytes", 0).size(), 4u);
  EXPECT_EQ(LinePoints(page, "bytes", 1).size(), 4u);
  // 12-11 has no row, so bytes out falls to the axis there.
  EXPECT_EQ(LinePoints(page, "bytes", 1)[1], "162.7,196");
  // Each chart in a box of its own, under it the days as month and day.
  EXPECT_EQ(CountOf(page, "<svg class=\"chart\""), 2u);
  EXPECT_EQ(CountOf(page, "<div class=\"chart-box\"><svg class=\"chart\""), 2u);
  const std::string chart = PartBetween(page, "<title id=\"connections-title\">", "</svg>");
  for (const char* label : {">12-10</text>", ">12-11</text>", ">12-13</text>", ">12-14</text>"}) {
    EXPECT_NE(chart.find(label), std::string::npos) << label;
  }
}

TEST(NamePageTest, AnEchosPageWithItsNetworkAndADayOfNoRecordedDay) {
  EchoHistory echo{"FERRY_TALK", "fidonet", DayBack(30), DayBack(2), {}};
  echo.days = {{DayBack(2), 5, 6, 7}};
  std::string page;
  // No day recorded: a row of a day the history did not mark recorded
  // still shows, as a point of its own.
  AppendEchoPage(page, {kNamePageTexts, "../stats%20page.html", {DayBack(89), kNamePageLastDay}},
                 {}, echo);
  EXPECT_NE(page.find("<h1>Echo FERRY_TALK</h1>"), std::string::npos);
  EXPECT_NE(page.find("<dt>Network</dt><dd>fidonet</dd>\n<dt>First seen</dt><dd>2026-11-14</dd>"),
            std::string::npos);
  // Days with traffic come from the rows and recorded days from the list passed in, so the first
  // number may exceed the second.
  EXPECT_NE(page.find("<dd>1 of the 0 days recorded</dd>"), std::string::npos);
  EXPECT_EQ(CountOf(page, "<a href=\"../stats%20page.html\">"), 2u);
  EXPECT_NE(page.find("<tr><th scope=\"row\">2026-12-12</th><td class=\"n\">5</td>"
                      "<td class=\"n\">6</td><td class=\"n\">7</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tfoot><tr><th scope=\"row\">Totals</th><td class=\"n\">5</td>"
                      "<td class=\"n\">6</td><td class=\"n\">7</td></tr>\n</tfoot>"),
            std::string::npos);
  // One day: a point for each of inbound, outbound and dupes, no line.
  const std::string chart = PartBetween(page, "<title id=\"messages-title\">", "</svg>");
  // The class is matched only up to its "s", so the points of all three series count.
  EXPECT_EQ(CountOf(chart, "<circle class=\"s"), 3u);
  EXPECT_EQ(CountOf(chart, "<polyline"), 0u);
  EXPECT_NE(chart.find("Inbound"), std::string::npos);
  EXPECT_NE(chart.find("Dupes"), std::string::npos);
}

TEST(NamePageTest, NamesFromTheLogsAreTextAndThePageLoadsNothing) {
  const PageTexts board{"<b>Evil</b>", {"2.0.0.0", "Linux/64"}};
  // The name ends in a control character and a byte that is never valid in UTF-8; each must come
  // out as one replacement character.
  NodeHistory node{"<script>\x01\xFF", DayBack(1), DayBack(0), {{DayBack(0), 1, 1, 1, 1, 1}}};
  EchoHistory echo{"</td>&\"'", "<i>", DayBack(1), DayBack(0), {{DayBack(0), 1, 1, 1}}};
  std::string pages;
  const NamePageFrame frame{board, "../\"><script>.html", {DayBack(89), kNamePageLastDay}};
  AppendNodePage(pages, frame, {DayBack(0)}, node);
  AppendEchoPage(pages, frame, {DayBack(0)}, echo);
  // The closing cell tag is sought together with the ampersand after it, because the tables hold
  // that tag themselves.
  for (const char* markup : {"<script", "<b>", "<i>", "</td>&"}) {
    EXPECT_EQ(pages.find(markup), std::string::npos) << markup;
  }
  // Two pages with two back links each.
  EXPECT_EQ(CountOf(pages, "<a href=\"../&quot;&gt;&lt;script&gt;.html\">"), 4u);
  EXPECT_NE(pages.find("<h1>Node &lt;script&gt;\xEF\xBF\xBD\xEF\xBF\xBD</h1>"), std::string::npos);
  EXPECT_NE(pages.find("<h1>Echo &lt;/td&gt;&amp;&quot;&#39;</h1>"), std::string::npos);
  for (std::string_view rest = pages; !rest.empty();) {
    const size_t length = Utf8CharLength(rest);
    // A length of 0 has to stop the test at once: nothing would be removed and the loop would
    // never end.
    ASSERT_NE(length, 0u) << "not UTF-8 at byte " << pages.size() - rest.size();
    rest.remove_prefix(length);
  }
  for (const char* fetch : {"<link", "src=\"", "url(", "@import", "https:", "<img"}) {
    EXPECT_EQ(pages.find(fetch), std::string::npos) << fetch;
  }
  EXPECT_EQ(CountOf(pages, "content=\"default-src 'none'; style-src 'unsafe-inline'\""), 2u);
}

}  // namespace
}  // namespace hubtally
