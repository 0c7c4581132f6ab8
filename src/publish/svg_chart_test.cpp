/*
 * Checks the chart drawing through its text: the scale and the tick labels are tried over tables
 * of cases, then small charts are appended to a string and searched for exact pieces of SVG.
 * Helpers build the sample charts and count how often a piece occurs. The searches match
 * attributes in their written order and number format, so a changed spelling of the markup fails
 * them even where the picture stays the same.
 */
#include "publish/svg_chart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace hubtally {
namespace {

// The cases sit where the step changes. For 11 a step of 2 would take six steps, so it is 5 and
// the top 15; 41 still fits five steps of 10, while 51 needs a step of 20. For INT64_MAX five
// steps of 2 * 10^18 would overflow, so one step spans the whole range.
TEST(SvgChartTest, TheValueAxisEndsAtTheFirstRoundStepAboveTheLargestValue) {
  struct Case {
    int64_t largest, step, top;
  } cases[] = {
      {-5, 1, 1},
      {0, 1, 1},
      {1, 1, 1},
      {5, 1, 5},
      {6, 2, 6},
      {11, 5, 15},
      {37, 10, 40},
      {40, 10, 40},
      {41, 10, 50},
      {51, 20, 60},
      {2683970, 1000000, 3000000},
      {INT32_MAX, 500000000, 2500000000},
      {int64_t{4} * INT32_MAX, 2000000000, 10000000000},
      {INT64_MAX, INT64_MAX, INT64_MAX},
  };
  for (const Case& c : cases) {
    ValueScale s = ScaleFor(c.largest);
    EXPECT_EQ(s.step, c.step) << c.largest;
    EXPECT_EQ(s.top, c.top) << c.largest;
  }
}

// Shortening starts at 10000, so 9999 stays as it is. G is the largest unit: 12 * 10^12 reads as
// 12000G.
TEST(SvgChartTest, TickTextsShortenLargeNumbers) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {1500, "1500"},
               {9999, "9999"},
               {10000, "10k"},
               {25000, "25k"},
               {1000000, "1M"},
               {2500000, "2.5M"},
               {999000000, "999M"},
               {3000000000, "3G"},
               {2500000000, "2.5G"},
               {12000000000000, "12000G"}};
  for (const Case& c : cases) EXPECT_EQ(TickText(c.value), c.text) << c.value;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The title holds angle brackets to show the escaping, the second label is too long to fit, and -3
// plays a wrapped count. The largest value, 40, sets the axis.
BarChart TwoEchoes() {
  return {{"busiest", "Busiest <echoes>", "What it shows", "Messages"},
          {"Inbound", "Outbound"},
          {{"NIGHT_OWLS", {40, 10}}, {"A_VERY_LONG_ECHO_NAME_OF_FIFTY", {-3, 0}}}};
}

TEST(SvgChartTest, BarsAreLabelledTitledAndScaledToTheAxis) {
  std::string svg;
  AppendBarChart(svg, TwoEchoes());
  EXPECT_TRUE(svg.starts_with("<svg class=\"chart\" viewBox=\"0 0 400 "));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("role=\"img\" aria-labelledby=\"busiest-title busiest-desc\""),
            std::string::npos);
  EXPECT_NE(svg.find("<title id=\"busiest-title\">Busiest &lt;echoes&gt;</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("<desc id=\"busiest-desc\">What it shows</desc>"), std::string::npos);
  EXPECT_NE(svg.find(">Messages</text>"), std::string::npos);  // the axis label
  // The legend, one swatch a series.
  EXPECT_NE(svg.find(">Inbound</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Outbound</text>"), std::string::npos);
  // The axis runs 0 to 40 in steps of 10; a bar of 40 spans the plot (238
  // units), one of 10 a quarter of it; a value below zero draws nothing.
  for (const char* tick : {">0</text>", ">10</text>", ">20</text>", ">30</text>", ">40</text>"}) {
    // The bracket in front of the number keeps the 0 at the end of 10 or 20 from counting as the
    // tick 0.
    EXPECT_EQ(Count(svg, tick), 1u) << tick;
  }
  EXPECT_NE(svg.find("width=\"238\" height=\"9\"><title>NIGHT_OWLS, Inbound: 40</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("width=\"59.5\" height=\"9\"><title>NIGHT_OWLS, Outbound: 10</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("width=\"0\" height=\"9\"><title>A_VERY_LONG_ECHO_NAME_OF_FIFTY, Inbound: "
                     "-3</title>"),
            std::string::npos);
  // SVG allows no negative width, so the -3 has to become 0 in the drawing while the bar's title
  // still says -3.
  EXPECT_EQ(svg.find("width=\"-"), std::string::npos);
  // A long label is cut beside the bars; its bars' titles keep it whole.
  EXPECT_NE(svg.find(">A_VERY_LONG_ECH\xE2\x80\xA6</text>"), std::string::npos);
  // Two swatches, and two groups of two bars: a bar of width 0 still has its element, which
  // carries the title.
  EXPECT_EQ(Count(svg, "<rect "), 2u + 4u);  // legend swatches and bars
}

TEST(SvgChartTest, ASingleSeriesHasNoLegendAndAnEmptyChartOnlyItsAxis) {
  BarChart one{{"one", "One", "d", "Bytes"}, {"Bytes"}, {{"1:2/3", {7}}}};
  std::string svg;
  AppendBarChart(svg, one);
  EXPECT_EQ(Count(svg, "<rect "), 1u);
  one.groups.clear();
  // The chart functions append, so the first drawing must go before the next count.
  svg.clear();
  AppendBarChart(svg, one);
  EXPECT_EQ(Count(svg, "<rect "), 0u);
  EXPECT_NE(svg.find(">1</text>"), std::string::npos);  // the axis of 0 to 1
}

// Labels run on from 12-10 and values from 0 in tens. With 30 days the labels pass 12-31, which is
// fine as they are only text here.
DayChart Days(size_t count) {
  DayChart chart{{"days", "Echomail per day", "d", "Messages"}, "Day", {}};
  for (size_t i = 0; i < count; ++i) {
    const std::string day = std::string("12-") + std::to_string(10 + i);
    chart.days.push_back({"2026-" + day, day, static_cast<int64_t>(i * 10)});
  }
  return chart;
}

// Up to five days each get a label. Beyond that the counts fit labels spaced back from the last
// day: every second of 6 gives 3, every second of 7 gives 4, every sixth of 30 gives 5.
TEST(SvgChartTest, DaysAreAPointEachJoinedByALineWithAFewDayLabels) {
  struct Case {
    size_t days, labels;
  } cases[] = {{1, 1}, {2, 2}, {5, 5}, {6, 3}, {7, 4}, {30, 5}};
  for (const Case& c : cases) {
    std::string svg;
    AppendDayChart(svg, Days(c.days));
    EXPECT_EQ(Count(svg, "<circle "), c.days) << c.days;
    EXPECT_EQ(Count(svg, "<polyline "), c.days > 1 ? 1u : 0u) << c.days;
    const std::string last = "12-" + std::to_string(10 + c.days - 1);
    EXPECT_NE(svg.find(">" + last + "</text>"), std::string::npos) << c.days;  // always labelled
    EXPECT_NE(
        svg.find("<title>2026-" + last + ": " + std::to_string((c.days - 1) * 10) + "</title>"),
        std::string::npos);
    // The anchor attribute tells axis labels from the points' titles, which hold the same day
    // after the year.
    EXPECT_EQ(Count(svg, "text-anchor=\"middle\">12-"), c.labels) << c.days;
  }
  // One day stands in the middle, at the top of its axis.
  DayChart one = Days(1);
  // A largest value of 5 gives an axis that ends at 5, so the point lies at the very top; the 0
  // from the helper would lie on the base line.
  one.days[0].value = 5;
  std::string svg;
  AppendDayChart(svg, one);
  EXPECT_NE(svg.find("<circle class=\"s0\" cx=\"218\" cy=\"36\" r=\"3\">"), std::string::npos);
}

}  // namespace
}  // namespace hubtally
