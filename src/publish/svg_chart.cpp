/*
 * Draws bar charts and day charts as inline SVG, appended to the caller's string. Each chart first
 * finds its largest value, has ScaleFor choose a round value axis from it, and turns values into
 * coordinates through Fraction. It then writes the opening tag and titles, a legend if there are
 * several series, the axes, and last the bars, lines or dots, so that the data lies over the grid.
 * DayPlot and AppendDayAxes are shared by the two day charts. Colours come from style sheet
 * classes, not from attributes here.
 */
#include "publish/svg_chart.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "publish/coordinate_text.h"
#include "publish/html_text.h"

namespace hubtally {
namespace {

// Every chart is drawn in a box 400 units wide, which the page scales to its
// column: about one unit a pixel on a phone, so its 12-unit text stays
// readable there.
constexpr double kWidth = 400;
// Baselines of the title and the legend. A plot under a legend starts at 52, and a day chart
// without one at 36, so moving these means moving the plot tops as well.
constexpr double kTitleY = 18;
constexpr double kLegendY = 38;
constexpr size_t kSeriesClasses = 3;  // s0, s1, s2 in the style sheet

// A text element; `attributes` are the element's own, written as given.
void AppendText(std::string& out, double x, double y, std::string_view attributes,
                std::string_view text) {
  out.append("<text x=\"");
  AppendCoordinate(out, x);
  out.append("\" y=\"");
  AppendCoordinate(out, y);
  out.append("\" ");
  out.append(attributes);
  out.append(">");
  AppendHtmlText(out, text);
  out.append("</text>");
}

// The class is written unescaped; callers pass fixed words such as "axis" and "grid".
void AppendLine(std::string& out, std::string_view css_class, double x1, double y1, double x2,
                double y2) {
  out.append("<line class=\"");
  out.append(css_class);
  out.append("\" x1=\"");
  AppendCoordinate(out, x1);
  out.append("\" y1=\"");
  AppendCoordinate(out, y1);
  out.append("\" x2=\"");
  AppendCoordinate(out, x2);
  out.append("\" y2=\"");
  AppendCoordinate(out, y2);
  out.append("\"/>");
}

// Colours repeat after the last class: series 3 is "s0" again.
std::string SeriesClass(size_t series) {
  std::string name = "s";
  name += std::to_string(series % kSeriesClasses);
  return name;
}

// The opening tag, the <title> and <desc> for screen readers, and the visible
// title.
void AppendChartStart(std::string& out, const ChartTexts& texts, double height) {
  // The id must be unique in the whole page, since aria-labelledby finds the title and description
  // by it. The svg element is left open for the caller to close after drawing.
  out.append("<svg class=\"chart\" viewBox=\"0 0 ");
  AppendCoordinate(out, kWidth);
  out.append(" ");
  AppendCoordinate(out, height);
  out.append("\" role=\"img\" aria-labelledby=\"");
  AppendHtmlText(out, texts.id);
  out.append("-title ");
  AppendHtmlText(out, texts.id);
  out.append("-desc\" xmlns=\"http://www.w3.org/2000/svg\"><title id=\"");
  AppendHtmlText(out, texts.id);
  out.append("-title\">");
  AppendHtmlText(out, texts.title);
  out.append("</title><desc id=\"");
  AppendHtmlText(out, texts.id);
  out.append("-desc\">");
  AppendHtmlText(out, texts.description);
  out.append("</desc>");
  AppendText(out, kWidth / 2, kTitleY, "class=\"chart-title\" text-anchor=\"middle\"", texts.title);
}

void AppendLegend(std::string& out, const std::vector<std::string>& series, double left) {
  double x = left;
  for (size_t i = 0; i < series.size(); ++i) {
    out.append("<rect class=\"");
    out.append(SeriesClass(i));
    out.append("\" x=\"");
    AppendCoordinate(out, x);
    out.append("\" y=\"");
    AppendCoordinate(out, kLegendY - 9);
    out.append("\" width=\"10\" height=\"10\"/>");
    AppendText(out, x + 14, kLegendY, "", series[i]);
    // An estimate, as text cannot be measured here: 24 units for the square and the gaps, and 7.5
    // for each byte of the name. "Inbound" (7 bytes) moves the next entry by 76.5.
    x += 24 + 7.5 * static_cast<double>(series[i].size());
  }
}

// The share of the axis a value takes, from 0 at its foot to 1 at scale.top. Negative values count
// as 0, so nothing is drawn outside the plot. scale.top must not be 0.
double Fraction(int64_t value, const ValueScale& scale) {
  return static_cast<double>(std::max<int64_t>(value, 0)) / static_cast<double>(scale.top);
}

// Where the days of a day chart go: the plot's box, below a top that leaves
// room for the chart's title (and legend), its days spread over its width.
struct DayPlot {
  static constexpr double kLeft = 52, kRight = kWidth - 16, kBottom = 196;
  DayPlot(double plot_top, size_t days, int64_t largest)
      : top(plot_top), count(days), scale(ScaleFor(largest)) {}

  // Spreads the days from edge to edge: with 30 days, day 0 is at 52 and day 29 at 384. A single
  // day goes in the middle, at 218, which also avoids dividing by count - 1 = 0.
  double X(size_t i) const {
    return count < 2 ? (kLeft + kRight) / 2
                     : kLeft + (kRight - kLeft) * static_cast<double>(i) /
                                   static_cast<double>(count - 1);
  }
  // SVG's y grows downwards, so 0 lies at kBottom and scale.top at the plot's top. With a top of
  // 36 and a scale up to 50, the value 25 is at 196 - 160 * 0.5 = 116.
  double Y(int64_t value) const { return kBottom - (kBottom - top) * Fraction(value, scale); }

  double top;
  size_t count;
  ValueScale scale;
};

// A day chart's axes: the value axis's grid, ticks and label, and under the
// days every few days a label, so that they never run into each other (the
// last day always has one), and the day axis's label. `label_of(i)` is the
// label of day i.
template <class LabelOf>
void AppendDayAxes(std::string& out, const DayPlot& plot, const std::string& value_axis,
                   const std::string& day_axis, const LabelOf& label_of) {
  constexpr size_t kMostDayLabels = 5;
  for (int64_t i = 0; i <= plot.scale.top / plot.scale.step; ++i) {
    const int64_t tick = i * plot.scale.step;
    const double y = plot.Y(tick);
    AppendLine(out, tick == 0 ? "axis" : "grid", DayPlot::kLeft, y, DayPlot::kRight, y);
    AppendText(out, DayPlot::kLeft - 6, y + 4, "class=\"tick\" text-anchor=\"end\"",
               TickText(tick));
  }
  out.append("<text class=\"axis-label\" transform=\"rotate(-90)\" x=\"");
  // After the turn by -90 degrees, x runs up the page and y to the right. The negative middle of
  // the plot thus centres the label vertically, and y = 14 is its distance from the left edge.
  AppendCoordinate(out, -(plot.top + DayPlot::kBottom) / 2);
  out.append("\" y=\"14\" text-anchor=\"middle\">");
  AppendHtmlText(out, value_axis);
  out.append("</text>");
  const size_t count = plot.count;
  // Rounded up, so there are at most five labels. 30 days give every 6th; counting back from the
  // last day labels days 29, 23, 17, 11 and 5.
  const size_t every = count <= kMostDayLabels ? 1 : (count + kMostDayLabels - 1) / kMostDayLabels;
  for (size_t i = 0; i < count; ++i) {
    if ((count - 1 - i) % every != 0) continue;
    AppendText(out, plot.X(i), DayPlot::kBottom + 16, "class=\"tick\" text-anchor=\"middle\"",
               label_of(i));
  }
  AppendText(out, (DayPlot::kLeft + DayPlot::kRight) / 2, DayPlot::kBottom + 36,
             "class=\"axis-label\" text-anchor=\"middle\"", day_axis);
}

}  // namespace

// Tries steps of 1, 2, 5, 10, 20, 50 and so on, and takes the first that reaches the largest value
// in five steps or fewer. For 37, steps of 1, 2 and 5 need 37, 19 and 8; 10 needs 4, so the axis
// runs to 40. The top is a multiple of the step, which the tick loops rely on.
ValueScale ScaleFor(int64_t largest) {
  if (largest <= 0) return {};
  constexpr int kMostSteps = 5;
  static constexpr int64_t kFactors[] = {1, 2, 5};
  for (int64_t power = 1;; power *= 10) {
    for (int64_t factor : kFactors) {
      const int64_t step = factor * power;
      // Rounds up through the remainder; adding step - 1 first could overflow near the largest
      // int64_t.
      const int64_t steps = largest / step + (largest % step != 0 ? 1 : 0);
      if (steps <= kMostSteps) return {step, steps * step};
    }
    // Stops before power * 10 or a later step could overflow. Values this large get an axis of a
    // single step that ends at the value itself.
    if (power > std::numeric_limits<int64_t>::max() / 100) return {largest, largest};
  }
}

// Numbers below 10000 are written in full; larger ones get a unit and at most one decimal, cut off
// and not rounded: 12500 is "12.5k", 12599 too, and 20000 is "20k". Beyond the last unit the
// number just grows, as in "5000G".
std::string TickText(int64_t value) {
  if (value < 10000) return std::to_string(value);
  static constexpr std::string_view kUnits[] = {"k", "M", "G"};
  int64_t scale = 1000;
  size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && value >= scale * 1000) {
    scale *= 1000;
    ++unit;
  }
  std::string text = std::to_string(value / scale);
  if (int64_t tenths = value % scale * 10 / scale; tenths != 0) {
    text += '.';
    text += std::to_string(tenths);
  }
  text += kUnits[unit];
  return text;
}

void AppendBarChart(std::string& out, const BarChart& chart) {
  constexpr double kLabelRight = 140, kPlotLeft = 146, kPlotRight = kWidth - 16;
  constexpr double kTop = 52, kBar = 9, kBarGap = 2, kGroupGap = 8;
  constexpr size_t kLabelChars = 16;
  const size_t bars = std::max<size_t>(chart.series.size(), 1);
  // The last bar of a group has no gap after it: two bars take 2 * 11 - 2 = 20 units. Three such
  // groups put the bottom at 52 + 3 * 28 + 8 = 144. The drawing loop below advances y by the same
  // amounts, so the two must change together.
  const double group_height = static_cast<double>(bars) * (kBar + kBarGap) - kBarGap;
  const double bottom =
      kTop + static_cast<double>(chart.groups.size()) * (group_height + kGroupGap) + kGroupGap;
  int64_t largest = 0;
  for (const BarChart::Group& g : chart.groups) {
    for (int64_t v : g.values) largest = std::max(largest, v);
  }
  const ValueScale scale = ScaleFor(largest);
  const double plot_width = kPlotRight - kPlotLeft;

  AppendChartStart(out, chart.texts, bottom + 40);
  if (chart.series.size() > 1) AppendLegend(out, chart.series, kPlotLeft);
  for (int64_t i = 0; i <= scale.top / scale.step; ++i) {
    const int64_t tick = i * scale.step;  // counted, so a top near the largest value ends
    const double x = kPlotLeft + plot_width * Fraction(tick, scale);
    AppendLine(out, tick == 0 ? "axis" : "grid", x, kTop, x, bottom);
    AppendText(out, x, bottom + 14, "class=\"tick\" text-anchor=\"middle\"", TickText(tick));
  }
  AppendText(out, (kPlotLeft + kPlotRight) / 2, bottom + 32,
             "class=\"axis-label\" text-anchor=\"middle\"", chart.texts.value_axis);

  double y = kTop + kGroupGap;
  for (const BarChart::Group& group : chart.groups) {
    out.append("<text class=\"label\" x=\"");
    AppendCoordinate(out, kLabelRight);
    out.append("\" y=\"");
    AppendCoordinate(out, y + group_height / 2 + 4);
    out.append("\" text-anchor=\"end\">");
    // The visible label is cut to fit left of the bars; each bar's title element below carries it
    // whole.
    AppendHtmlTextCut(out, group.label, kLabelChars);
    out.append("</text>");
    for (size_t i = 0; i < group.values.size(); ++i) {
      const double bar_y = y + static_cast<double>(i) * (kBar + kBarGap);
      out.append("<rect class=\"");
      out.append(SeriesClass(i));
      out.append("\" x=\"");
      AppendCoordinate(out, kPlotLeft);
      out.append("\" y=\"");
      AppendCoordinate(out, bar_y);
      out.append("\" width=\"");
      // A negative value gets a bar of no width, while its title still gives the number as it is.
      AppendCoordinate(out, plot_width * Fraction(group.values[i], scale));
      out.append("\" height=\"");
      AppendCoordinate(out, kBar);
      out.append("\"><title>");
      AppendHtmlText(out, group.label);
      // A chart may come without series names; the title is then just the label and the value.
      if (i < chart.series.size()) {
        out.append(", ");
        AppendHtmlText(out, chart.series[i]);
      }
      out.append(": ");
      out.append(std::to_string(group.values[i]));
      out.append("</title></rect>");
    }
    y += group_height + kGroupGap;
  }
  out.append("</svg>\n");
}

void AppendDayChart(std::string& out, const DayChart& chart) {
  int64_t largest = 0;
  for (const DayChart::Day& d : chart.days) largest = std::max(largest, d.value);
  const DayPlot plot(36, chart.days.size(), largest);

  AppendChartStart(out, chart.texts, DayPlot::kBottom + 44);
  AppendDayAxes(out, plot, chart.texts.value_axis, chart.day_axis,
                [&chart](size_t i) -> const std::string& { return chart.days[i].axis_label; });

  const size_t count = chart.days.size();
  // A line needs two points; a single day shows as its dot alone. The dots come after the line so
  // that they lie on top of it and can be pointed at for their titles.
  if (count > 1) {
    out.append("<polyline class=\"trend\" points=\"");
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) out.append(" ");
      AppendCoordinate(out, plot.X(i));
      out.append(",");
      AppendCoordinate(out, plot.Y(chart.days[i].value));
    }
    out.append("\"/>");
  }
  for (size_t i = 0; i < count; ++i) {
    out.append("<circle class=\"s0\" cx=\"");
    AppendCoordinate(out, plot.X(i));
    out.append("\" cy=\"");
    AppendCoordinate(out, plot.Y(chart.days[i].value));
    out.append("\" r=\"3\"><title>");
    AppendHtmlText(out, chart.days[i].label);
    out.append(": ");
    out.append(std::to_string(chart.days[i].value));
    out.append("</title></circle>");
  }
  out.append("</svg>\n");
}

void AppendDayLinesChart(std::string& out, const DayLinesChart& chart) {
  int64_t largest = 0;
  for (const std::vector<int64_t>& line : chart.values) {
    for (int64_t v : line) largest = std::max(largest, v);
  }
  const double top = chart.series.size() > 1 ? 52 : 36;  // below the legend
  const DayPlot plot(top, chart.days.size(), largest);

  AppendChartStart(out, chart.texts, DayPlot::kBottom + 44);
  if (chart.series.size() > 1) AppendLegend(out, chart.series, DayPlot::kLeft);
  AppendDayAxes(out, plot, chart.texts.value_axis, chart.day_axis,
                [&chart](size_t i) -> const std::string& { return chart.days[i]; });

  for (size_t s = 0; s < chart.values.size(); ++s) {
    const std::vector<int64_t>& line = chart.values[s];
    // A line may be shorter than the list of days, and then ends early; values past the last day
    // are not drawn, since they have no place on the axis.
    const size_t points = std::min(plot.count, line.size());
    // One point makes no visible line, so it becomes a dot. It takes the s class, which fills,
    // because the l classes set no fill.
    if (points == 1) {
      out.append("<circle class=\"");
      out.append(SeriesClass(s));
      out.append("\" cx=\"");
      AppendCoordinate(out, plot.X(0));
      out.append("\" cy=\"");
      AppendCoordinate(out, plot.Y(line[0]));
      out.append("\" r=\"3\"/>");
    } else if (points > 1) {
      // The l classes are in kNamePageStyle, not in kPageStyle, so a page with this chart needs
      // both style sheets. The number is the series' own index, so an empty line does not shift
      // the colours of those after it.
      out.append("<polyline class=\"l");
      out.append(std::to_string(s % kSeriesClasses));
      out.append("\" points=\"");
      for (size_t i = 0; i < points; ++i) {
        if (i > 0) out.append(" ");
        AppendCoordinate(out, plot.X(i));
        out.append(",");
        AppendCoordinate(out, plot.Y(line[i]));
      }
      out.append("\"/>");
    }
  }
  out.append("</svg>\n");
}

}  // namespace hubtally
