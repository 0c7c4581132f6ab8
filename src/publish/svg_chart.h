// The web page's charts: small inline SVG drawings, each with a visible
// title, a <title> and <desc> for screen readers, labelled axes and, for
// more than one series, a legend. Colours come from the page's style sheet
// (classes s0, s1, s2 by series), so a chart follows the page into its dark
// scheme. Every text in a chart is escaped as HTML text; a value below zero
// (a count that wrapped around at 32 bits) draws no bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hubtally {

// What every chart has.
struct ChartTexts {
  std::string id;           // unique on the page; names the <title> and <desc>
  std::string title;        // shown above the chart and read out
  std::string description;  // what the chart shows, read out
  std::string value_axis;   // the value axis's label: "Messages", "Bytes"
};

// Horizontal bars: one group per item (an echo, a node), one bar in each
// group per series.
struct BarChart {
  ChartTexts texts;
  std::vector<std::string> series;  // the legend, in the order of each group's values
  struct Group {
    std::string label;  // bytes from a log; cut to fit beside the bars
    std::vector<int64_t> values;
  };
  std::vector<Group> groups;
};

// One value a day, as a line.
struct DayChart {
  ChartTexts texts;
  std::string day_axis;  // the day axis's label
  struct Day {
    std::string label;       // the day as read out
    std::string axis_label;  // the day as shown under the axis, short
    int64_t value = 0;
  };
  std::vector<Day> days;  // oldest first
};

// Several values a day, one line each (classes l0, l1, l2 by series, which
// the style sheet of the node and echo pages draws), with a legend for more
// than one series; a chart of one day shows a point for each series.
struct DayLinesChart {
  ChartTexts texts;
  std::string day_axis;                      // the day axis's label
  std::vector<std::string> series;           // the legend, in the order of `values`
  std::vector<std::string> days;             // each day as shown under the axis, oldest first
  std::vector<std::vector<int64_t>> values;  // per series, one value per day
};

void AppendBarChart(std::string& out, const BarChart& chart);
void AppendDayChart(std::string& out, const DayChart& chart);
void AppendDayLinesChart(std::string& out, const DayLinesChart& chart);

// The value axis: from 0 to `top` in steps of `step`, step 1, 2 or 5 times a
// power of ten, top the first multiple of step at or above the largest
// value, at most five steps (one step of 1 when nothing is above 0).
struct ValueScale {
  int64_t step = 1;
  int64_t top = 1;
};
ValueScale ScaleFor(int64_t largest);

// A value-axis label: the number itself below 10,000, else in thousands,
// millions or billions with one decimal when it has one ("2.5M", "20k").
std::string TickText(int64_t value);

}  // namespace hubtally
