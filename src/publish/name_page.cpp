/*
 * Builds the HTML page of one node or one echo by appending to a single string in document order,
 * so the calls must keep that order. Some tags opened by one helper are closed by a later one.
 * Before the charts are drawn, the recorded days and the days of the name's rows are merged into
 * one list; axis labels and line values are both made from it, so they agree by position.
 */
#include "publish/name_page.h"

#include <initializer_list>

#include "base/program_identity.h"
#include "base/saturating.h"
#include "publish/html_table.h"
#include "publish/html_text.h"
#include "publish/page_head.h"
#include "publish/page_style.h"
#include "publish/svg_chart.h"
#include "report/history_view.h"

namespace hubtally {
namespace {

// The days a chart shows: each recorded day and each day of the rows, in
// day order, once.
template <class Day>
std::vector<CalendarDay> ChartDaysOf(const std::vector<CalendarDay>& recorded,
                                     const std::vector<Day>& rows) {
  std::vector<CalendarDay> days;
  days.reserve(recorded.size() + 1);
  auto r = recorded.begin();
  auto d = rows.begin();
  while (r != recorded.end() || d != rows.end()) {
    // Both inputs must be in ascending day order. On equal days the row's day is taken first and
    // the recorded one on the next turn, where the check below drops it: recorded 12-10, 12-11,
    // 12-13, 12-14 with rows 12-10 and 12-14 gives four days, not six.
    const bool from_recorded = d == rows.end() || (r != recorded.end() && *r < d->day);
    const CalendarDay next = from_recorded ? *r++ : (d++)->day;
    if (days.empty() || days.back() < next) days.push_back(next);
  }
  return days;
}

// One line per count of `fields`: its value on each of `days` (the rows of
// a day added up, zero without one).
template <class Day>
std::vector<std::vector<int64_t>> LinesOfDays(const std::vector<CalendarDay>& days,
                                              const std::vector<Day>& rows,
                                              std::initializer_list<int64_t Day::*> fields) {
  std::vector<std::vector<int64_t>> lines(fields.size(), std::vector<int64_t>(days.size()));
  size_t at = 0;
  // `at` only moves forward, so the rows must be in day order. Nothing here checks that the day
  // found equals the row's: a day missing from `days` would count on the next later one, so `days`
  // must hold each row's day, as the list from ChartDaysOf does.
  for (const Day& row : rows) {
    while (at < days.size() && days[at] < row.day) ++at;
    if (at == days.size()) break;
    size_t line = 0;
    for (int64_t Day::*field : fields) {
      lines[line][at] = SaturatingAdd(lines[line][at], row.*field);
      ++line;
    }
  }
  return lines;
}

// Under the axis a day is its month and day: "12-14".
std::vector<std::string> AxisLabelsOf(const std::vector<CalendarDay>& days) {
  std::vector<std::string> labels;
  labels.reserve(days.size());
  // Dropping five characters removes the year and its dash: "2026-12-14" becomes "12-14".
  for (CalendarDay d : days) labels.push_back(d.Text().substr(5));
  return labels;
}

void AppendBackToPage(std::string& out, const NamePageFrame& frame) {
  out.append("<a href=\"");
  // The link stands inside a quoted attribute, so a quote in it has to be escaped or it would end
  // the attribute early.
  AppendHtmlText(out, frame.main_page_link);
  out.append("\">Back to the mail statistics</a>");
}

// Leaves the main element open for AppendNamePageEnd to close. `kind` is written as it is and must
// be plain literal text; `name` comes from the history and is escaped.
void AppendNamePageHeader(std::string& out, const NamePageFrame& frame, std::string_view kind,
                          std::string_view name) {
  out.append("<body>\n<header>\n<p class=\"back\">");
  AppendBackToPage(out, frame);
  out.append("</p>\n<h1>");
  out.append(kind);
  out.append(" ");
  AppendHtmlText(out, name);
  out.append("</h1>\n<p class=\"meta\">");
  // The board name may be empty; the sentence then begins at "The" with a capital and no stray
  // comma.
  if (!frame.page.board_name.empty()) {
    AppendHtmlText(out, frame.page.board_name);
    out.append(", the day history from ");
  } else {
    out.append("The day history from ");
  }
  out.append(frame.range.first.Text());
  out.append(" to ");
  out.append(frame.range.last.Text());
  out.append(", from ");
  out.append(kProductName);
  out.append(" ");
  AppendHtmlText(out, frame.page.program.version);
  out.append("</p>\n</header>\n<main>\n");
}

void AppendNameFact(std::string& out, std::string_view what, std::string_view text) {
  out.append("<dt>");
  out.append(what);
  out.append("</dt><dd>");
  AppendHtmlText(out, text);
  out.append("</dd>\n");
}

void AppendNameFacts(std::string& out, const std::vector<NameFact>& facts) {
  out.append(
      "<section id=\"summary\" aria-labelledby=\"summary-heading\">\n"
      "<h2 id=\"summary-heading\">Summary</h2>\n<dl class=\"facts\">\n");
  for (const NameFact& fact : facts) AppendNameFact(out, fact.what, fact.text);
  out.append("</dl>\n</section>\n");
}

// Leaves two elements open: the page function closes the chart pair after its last chart, and
// AppendNamePageEnd closes the section after the table.
void AppendDaySectionStart(std::string& out) {
  out.append(
      "<section id=\"days\" aria-labelledby=\"days-heading\">\n"
      "<h2 id=\"days-heading\">Day by day</h2>\n<div class=\"pair\">\n");
}

void AppendLinesChartBox(std::string& out, const DayLinesChart& chart) {
  out.append("<div class=\"chart-box\">");
  AppendDayLinesChart(out, chart);
  out.append("</div>\n");
}

// Expects the day section and the main element to be still open. The footer's last paragraph is
// left open for AppendPageEnd to go on from.
void AppendNamePageEnd(std::string& out, const NamePageFrame& frame) {
  out.append("</section>\n</main>\n<footer><p>");
  AppendBackToPage(out, frame);
  out.append("</p><p>");
  AppendPageEnd(out, frame.page.program);
}

// The order must match the cells that the `row` lambda of AppendNodePage passes, since nothing but
// position ties a cell to its column.
constexpr TableColumn kNodeDayColumns[] = {{"Day", false},   {"Connections"}, {"Messages in"},
                                           {"Messages out"}, {"Bytes in"},    {"Bytes out"}};
constexpr TableColumn kEchoDayColumns[] = {{"Day", false}, {"Inbound"}, {"Outbound"}, {"Dupes"}};

constexpr std::string_view kTableHoldsTheNumbers = " The table below lists every number.";

}  // namespace

void AppendNodePage(std::string& out, const NamePageFrame& frame,
                    const std::vector<CalendarDay>& recorded, const NodeHistory& node) {
  AppendPageHead(out, frame.page.board_name, "node " + node.node, kNamePageStyle);
  AppendNamePageHeader(out, frame, "Node", node.node);
  // The number of recorded days becomes the second number of the "1 of the 4 days recorded" fact;
  // it may be smaller than the number of days the charts show.
  AppendNameFacts(out, NameFacts(node, recorded.size()));
  AppendDaySectionStart(out);
  const std::vector<CalendarDay> days = ChartDaysOf(recorded, node.days);
  const std::vector<std::string> labels = AxisLabelsOf(days);
  AppendLinesChartBox(out, {{"connections", "Connections per day",
                             "Connections with the node on each day of the history, oldest first." +
                                 std::string(kTableHoldsTheNumbers),
                             "Connections"},
                            "Day",
                            {"Connections"},
                            labels,
                            LinesOfDays(days, node.days, {&NodeDay::connections})});
  AppendLinesChartBox(out,
                      {{"bytes", "Bytes per day",
                        "Bytes received from the node and sent to it on each day of the history, "
                        "oldest first." +
                            std::string(kTableHoldsTheNumbers),
                        "Bytes"},
                       "Day",
                       {"Bytes in", "Bytes out"},
                       labels,
                       LinesOfDays(days, node.days, {&NodeDay::bytes_in, &NodeDay::bytes_out})});
  out.append("</div>\n");
  AppendTableStart(out, "days-table", "Connections and traffic of " + node.node + " per day",
                   kNodeDayColumns);
  // Day rows and totals go through the same lambda, which keeps their columns in step. The first
  // cell is passed as text because the totals row has a word there, not a day.
  auto row = [&out](std::string_view day, const NodeDay& d) {
    AppendTableRow(
        out, kNodeDayColumns,
        {day, GroupedNumber(d.connections), GroupedNumber(d.messages_in),
         GroupedNumber(d.messages_out), GroupedNumber(d.bytes_in), GroupedNumber(d.bytes_out)});
  };
  for (const NodeDay& d : node.days) row(d.day.Text(), d);
  AppendTableFootStart(out);
  row("Totals", SumOf(node.days));
  AppendTableFootEnd(out);
  AppendNamePageEnd(out, frame);
}

void AppendEchoPage(std::string& out, const NamePageFrame& frame,
                    const std::vector<CalendarDay>& recorded, const EchoHistory& echo) {
  AppendPageHead(out, frame.page.board_name, "echo " + echo.echo, kNamePageStyle);
  AppendNamePageHeader(out, frame, "Echo", echo.echo);
  AppendNameFacts(out, NameFacts(echo, recorded.size()));
  AppendDaySectionStart(out);
  const std::vector<CalendarDay> days = ChartDaysOf(recorded, echo.days);
  // `imported` and `exported` are drawn as Inbound and Outbound: the series names and the member
  // pointers pair up by position, so reordering one list means reordering the other.
  AppendLinesChartBox(
      out,
      {{"messages", "Messages per day",
        "Echomail messages in, out and duplicate in the echo on each day of the "
        "history, oldest first." +
            std::string(kTableHoldsTheNumbers),
        "Messages"},
       "Day",
       {"Inbound", "Outbound", "Dupes"},
       AxisLabelsOf(days),
       LinesOfDays(days, echo.days, {&EchoDay::imported, &EchoDay::exported, &EchoDay::dupes})});
  out.append("</div>\n");
  AppendTableStart(out, "days-table", "Echomail of " + echo.echo + " per day", kEchoDayColumns);
  auto row = [&out](std::string_view day, const EchoDay& d) {
    AppendTableRow(
        out, kEchoDayColumns,
        {day, GroupedNumber(d.imported), GroupedNumber(d.exported), GroupedNumber(d.dupes)});
  };
  for (const EchoDay& d : echo.days) row(d.day.Text(), d);
  AppendTableFootStart(out);
  row("Totals", SumOf(echo.days));
  AppendTableFootEnd(out);
  AppendNamePageEnd(out, frame);
}

}  // namespace hubtally
