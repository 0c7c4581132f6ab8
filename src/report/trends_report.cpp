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

std::vector<TrafficRow> EchoTraffic(const std::vector<EchoSum>& now,
                                    const std::vector<EchoSum>& before) {
  std::map<std::string, TrafficRow> rows;
  for (const EchoSum& e : now) rows[e.echo] = {e.echo, e.imported + e.exported, 0};
  for (const EchoSum& e : before) {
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

std::vector<NodeTrafficRow> NodeTraffic(const std::vector<NodeSum>& now,
                                        const std::vector<NodeSum>& before) {
  std::map<std::string, NodeTrafficRow> rows;
  for (const NodeSum& n : now) {
    NodeTrafficRow& row = rows[n.node];
    row.node = n.node;
    row.connections_now = n.connections;
    row.bytes_now = n.bytes_in + n.bytes_out;
  }
  for (const NodeSum& n : before) {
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

TrendsBeforeWindow ReadTrendsBeforeWindow(HistoryStore& store, CalendarDay last_day, int32_t days) {
  TrendsBeforeWindow past;
  past.spans = SpansEndingOn(last_day, days);
  const TrendSpans& spans = past.spans;
  past.before = Coverage(store, spans.before);
  past.look_back = Coverage(store, spans.look_back);
  past.any_day_before_window = AnyDayRecordedBefore(store, spans.window.first);
  past.links_heard = LinksHeardIn(store, spans.look_back);
  past.echoes_heard = EchoesHeardIn(store, spans.look_back);
  past.echoes_before = SumEchoes(store, spans.before);
  past.nodes_before = SumNodes(store, spans.before);
  return past;
}

TrendsReport MakeTrendsReport(HistoryStore& store, const TrendsBeforeWindow& before_window) {
  const TrendSpans& spans = before_window.spans;
  TrendsReport report;
  report.spans = spans;
  report.window = Coverage(store, spans.window);
  report.before = before_window.before;
  report.look_back = before_window.look_back;
  report.any_day_before_window = before_window.any_day_before_window;
  report.silent_links = LinksSilentIn(store, before_window.links_heard, spans.window);
  report.quiet_echoes = EchoesQuietIn(store, before_window.echoes_heard, spans.window);
  report.new_nodes = NewNodes(store, spans.window);
  report.new_mailers = NewMailers(store, spans.window);
  report.new_networks = NewNetworks(store, spans.window);
  report.echo_traffic = EchoTraffic(SumEchoes(store, spans.window), before_window.echoes_before);
  report.node_traffic = NodeTraffic(SumNodes(store, spans.window), before_window.nodes_before);
  return report;
}

TrendsReport MakeTrendsReport(HistoryStore& store, CalendarDay last_day, int32_t days) {
  return MakeTrendsReport(store, ReadTrendsBeforeWindow(store, last_day, days));
}

}  // namespace hubtally
