#include "report/trends_report.h"

#include <algorithm>
#include <map>

namespace hubtally {
namespace {

DayRange Ending(CalendarDay last, int32_t days) { return {last.Plus(1 - days), last}; }

SpanCoverage Coverage(HistoryStore& store, DayRange range) {
  return {range, DaysRecorded(store, HistoryMode::kEcho, range),
          DaysRecorded(store, HistoryMode::kNodes, range)};
}

std::vector<TrafficRow> EchoTraffic(HistoryStore& store, const TrendSpans& spans) {
  std::map<std::string, TrafficRow> rows;
  for (const EchoSum& e : SumEchoes(store, spans.window)) {
    rows[e.echo] = {e.echo, e.imported + e.exported, 0};
  }
  for (const EchoSum& e : SumEchoes(store, spans.before)) {
    TrafficRow& row = rows[e.echo];
    row.name = e.echo;
    row.before = e.imported + e.exported;
  }
  std::vector<TrafficRow> out;
  out.reserve(rows.size());
  for (auto& [name, row] : rows) out.push_back(std::move(row));
  std::stable_sort(out.begin(), out.end(), [](const TrafficRow& a, const TrafficRow& b) {
    return a.now != b.now ? a.now > b.now : a.before > b.before;
  });
  return out;
}

std::vector<NodeTrafficRow> NodeTraffic(HistoryStore& store, const TrendSpans& spans) {
  std::map<std::string, NodeTrafficRow> rows;
  for (const NodeSum& n : SumNodes(store, spans.window)) {
    NodeTrafficRow& row = rows[n.node];
    row.node = n.node;
    row.connections_now = n.connections;
    row.bytes_now = n.bytes_in + n.bytes_out;
  }
  for (const NodeSum& n : SumNodes(store, spans.before)) {
    NodeTrafficRow& row = rows[n.node];
    row.node = n.node;
    row.connections_before = n.connections;
    row.bytes_before = n.bytes_in + n.bytes_out;
  }
  std::vector<NodeTrafficRow> out;
  out.reserve(rows.size());
  for (auto& [name, row] : rows) out.push_back(std::move(row));
  std::stable_sort(out.begin(), out.end(), [](const NodeTrafficRow& a, const NodeTrafficRow& b) {
    if (a.connections_now != b.connections_now) return a.connections_now > b.connections_now;
    return a.bytes_now > b.bytes_now;
  });
  return out;
}

}  // namespace

TrendSpans SpansEndingOn(CalendarDay last_day, int32_t days) {
  if (days < 1 || days > kLongestTrendDays) days = kDefaultTrendDays;
  DayRange window = Ending(last_day, days);
  CalendarDay day_before = window.first.Plus(-1);
  return {window, Ending(day_before, days), Ending(day_before, kLookBackDays)};
}

TrendsReport MakeTrendsReport(HistoryStore& store, CalendarDay last_day, int32_t days) {
  TrendsReport report;
  report.spans = SpansEndingOn(last_day, days);
  const TrendSpans& spans = report.spans;
  report.window = Coverage(store, spans.window);
  report.before = Coverage(store, spans.before);
  report.look_back = Coverage(store, spans.look_back);
  report.any_day_before_window = AnyDayRecordedBefore(store, spans.window.first);
  report.silent_links = SilentLinks(store, spans.look_back, spans.window);
  report.quiet_echoes = QuietEchoes(store, spans.look_back, spans.window);
  report.new_nodes = NewNodes(store, spans.window);
  report.new_mailers = NewMailers(store, spans.window);
  report.new_networks = NewNetworks(store, spans.window);
  report.echo_traffic = EchoTraffic(store, spans);
  report.node_traffic = NodeTraffic(store, spans);
  return report;
}

}  // namespace hubtally
