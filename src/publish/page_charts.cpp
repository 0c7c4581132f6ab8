/*
 * Turns the run's reports and the page history into chart data; it writes no markup itself. For
 * the bar charts a sort key is worked out for each report row, the positions of the largest keys
 * are picked, and the groups are built from the rows at those positions. For the day charts one
 * shared function takes the latest days and reads the count that its caller names through a member
 * pointer.
 */
#include "publish/page_charts.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace hubtally {
namespace {

// The positions of the `count` largest keys, largest first, equal keys in
// the order given.
std::vector<size_t> Largest(const std::vector<int64_t>& keys, size_t count) {
  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Keys 2, 10, 30, 2, 10 give positions 2, 1, 4, 0, 3. The stable sort with a strict comparison
  // is what keeps equal keys in report order.
  std::stable_sort(order.begin(), order.end(),
                   [&keys](size_t a, size_t b) { return keys[a] > keys[b]; });
  order.resize(std::min(count, order.size()));
  return order;
}

// "All 9 echo areas", "The 12 of 500 echo areas".
std::string Shown(size_t shown, size_t of, const char* items) {
  std::string text = shown == of ? "All " : "The ";
  if (shown != of) text.append(std::to_string(shown)).append(" of ");
  return text.append(std::to_string(of)).append(" ").append(items);
}

// Under the axis a day is its month and day: "12-14" for "2026-12-14".
std::string AxisDay(const std::string& day) {
  // Length alone is not enough: "yesterday!" also has ten characters, and without the check for
  // dashes it would be cut to "rday!".
  const bool dated = day.size() == 10 && day[4] == '-' && day[7] == '-';
  return dated ? day.substr(5) : day;
}

DayChart DaysChart(const PageHistory& history, int64_t PageHistory::Day::*value, ChartTexts texts) {
  DayChart chart{std::move(texts), "Day", {}};
  // The size is compared first because the subtraction is unsigned and would wrap for a short
  // history. With 40 days `first` is 10, so the chart starts at the eleventh.
  const size_t first = history.days.size() > kHistoryDays ? history.days.size() - kHistoryDays : 0;
  for (size_t i = first; i < history.days.size(); ++i) {
    const std::string& day = history.days[i].day;
    chart.days.push_back({day, AxisDay(day), history.days[i].*value});
  }
  return chart;
}

}  // namespace

BarChart BusiestEchoesChart(const EchoReport& report) {
  std::vector<int64_t> traffic;
  traffic.reserve(report.rows.size());
  for (const EchoTally& e : report.rows) {
    // true_counts() makes up for counters that wrapped in the tally: imports of -3 after 2 wraps
    // count as 2 * 4294967296 - 3 = 8589934589.
    const TrueEchoCounts n = e.true_counts();
    // Duplicates are charted but do not count towards the rank.
    traffic.push_back(n.imported + n.exported);
  }
  std::vector<size_t> chosen = Largest(traffic, kChartItems);
  BarChart chart{{"busiest-echoes", "Busiest echoes",
                  Shown(chosen.size(), report.rows.size(), "echo areas") +
                      " with the most messages in and out: inbound, outbound and duplicate "
                      "messages of each. The echomail table lists every number.",
                  "Messages"},
                 {"Inbound", "Outbound", "Dupes"},
                 {}};
  for (size_t i : chosen) {
    const EchoTally& e = report.rows[i];
    const TrueEchoCounts n = e.true_counts();
    chart.groups.push_back({e.echo, {n.imported, n.exported, n.dupes}});
  }
  return chart;
}

BarChart NodeTrafficChart(const NodeReport& report) {
  std::vector<int64_t> traffic;
  traffic.reserve(report.rows.size());
  for (const NodeReportRow& r : report.rows) {
    const TrueNodeCounts n = r.tally.true_counts();
    // The rank uses the same corrected counts as the bars: bytes out of -5 after one wrap is
    // 4294967291, which can put a node first rather than last.
    traffic.push_back(n.bytes_in + n.bytes_out);
  }
  std::vector<size_t> chosen = Largest(traffic, kChartItems);
  BarChart chart{{"node-traffic", "Node traffic",
                  Shown(chosen.size(), report.rows.size(), "nodes") +
                      " with the most bytes in and out: bytes received from and sent to each. "
                      "The node table lists every number.",
                  "Bytes"},
                 {"Bytes in", "Bytes out"},
                 {}};
  for (size_t i : chosen) {
    const NodeReportRow& r = report.rows[i];
    const TrueNodeCounts n = r.tally.true_counts();
    chart.groups.push_back({r.tally.node + " " + r.network, {n.bytes_in, n.bytes_out}});
  }
  return chart;
}

DayChart EchomailDaysChart(const PageHistory& history) {
  return DaysChart(history, &PageHistory::Day::echomail,
                   {"echomail-days", "Echomail per day",
                    "Echomail messages in and out on each of the last days the history holds, "
                    "oldest first.",
                    "Messages"});
}

DayChart ConnectionDaysChart(const PageHistory& history) {
  return DaysChart(history, &PageHistory::Day::connections,
                   {"connection-days", "Connections per day",
                    "Connections with every node on each of the last days the history holds, "
                    "oldest first.",
                    "Connections"});
}

}  // namespace hubtally
