/*
 * Builds the report's data from the day history in two stages: the first reads what lies before
 * the last day, the second reads the last day alone and merges it in. The merge depends on the
 * kind of data: recorded days and sums are added, silent and quiet lists are narrowed, lists of
 * new names are joined. Traffic rows are made and sorted only after the sums are added. The
 * one-call form runs both stages back to back, so both routes share the same merge.
 */
#include "report/trends_report.h"

#include <algorithm>
#include <map>

#include "base/saturating.h"

namespace hubtally {
namespace {

// Both ends count: 7 days ending 2027-01-02 start 6 days earlier, on 2026-12-27.
DayRange Ending(CalendarDay last, int32_t days) { return {last.Plus(1 - days), last}; }

SpanCoverage Coverage(HistoryStore& store, DayRange range) {
  return {range, DaysRecorded(store, HistoryMode::kEcho, range),
          DaysRecorded(store, HistoryMode::kNodes, range)};
}

// Neither sorts nor drops duplicates, so the caller must pass lists that share no name. Taking
// both by value leaves the caller's own list as it was.
std::vector<FirstSeen> Joined(std::vector<FirstSeen> earlier, std::vector<FirstSeen> later) {
  earlier.insert(earlier.end(), std::make_move_iterator(later.begin()),
                 std::make_move_iterator(later.end()));
  return earlier;
}

// Merges by echo name; an echo found on one side only has 0 on the other. The map yields rows in
// name order and the stable sort keeps that order for rows equal in both counts.
std::vector<TrafficRow> EchoTraffic(const std::vector<EchoSum>& now,
                                    const std::vector<EchoSum>& before) {
  std::map<std::string, TrafficRow> rows;
  // Assigns whole rows with `before` at 0, so this loop must run ahead of the one that fills
  // `before`.
  for (const EchoSum& e : now) rows[e.echo] = {e.echo, SaturatingAdd(e.imported, e.exported), 0};
  for (const EchoSum& e : before) {
    TrafficRow& row = rows[e.echo];
    row.name = e.echo;
    row.before = SaturatingAdd(e.imported, e.exported);
  }
  std::vector<TrafficRow> out;
  out.reserve(rows.size());
  for (auto& [name, row] : rows) out.push_back(std::move(row));
  std::stable_sort(out.begin(), out.end(), [](const TrafficRow& a, const TrafficRow& b) {
    return a.now != b.now ? a.now > b.now : a.before > b.before;
  });
  return out;
}

// Ranks by connections in the window, then by bytes; the earlier window does not decide. Full ties
// stay in text order, where 1:1/10 precedes 1:1/2.
std::vector<NodeTrafficRow> NodeTraffic(const std::vector<NodeSum>& now,
                                        const std::vector<NodeSum>& before) {
  std::map<std::string, NodeTrafficRow> rows;
  for (const NodeSum& n : now) {
    NodeTrafficRow& row = rows[n.node];
    row.node = n.node;
    row.connections_now = n.connections;
    row.bytes_now = SaturatingAdd(n.bytes_in, n.bytes_out);
  }
  for (const NodeSum& n : before) {
    NodeTrafficRow& row = rows[n.node];
    row.node = n.node;
    row.connections_before = n.connections;
    row.bytes_before = SaturatingAdd(n.bytes_in, n.bytes_out);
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
  // The two earlier stretches end on the same day and overlap: with 7 days, `before` is the last
  // quarter of the look-back.
  return {window, Ending(day_before, days), Ending(day_before, kLookBackDays)};
}

TrendsBeforeLastDay ReadTrendsBeforeLastDay(HistoryStore& store, CalendarDay last_day,
                                            int32_t days) {
  TrendsBeforeLastDay past;
  past.spans = SpansEndingOn(last_day, days);
  const TrendSpans& spans = past.spans;
  // For a one-day window this ends the day before it starts, and so holds no day.
  past.window_so_far = {spans.window.first, last_day.Plus(-1)};
  past.so_far = Coverage(store, past.window_so_far);
  past.before = Coverage(store, spans.before);
  past.look_back = Coverage(store, spans.look_back);
  past.any_day_before_window = AnyDayRecordedBefore(store, spans.window.first);
  // Only links heard in the look-back are candidates; those heard again in the window so far drop
  // out.
  past.silent_links =
      LinksSilentIn(store, LinksHeardIn(store, spans.look_back), past.window_so_far);
  past.quiet_echoes =
      EchoesQuietIn(store, EchoesHeardIn(store, spans.look_back), past.window_so_far);
  past.new_nodes = NewNodes(store, past.window_so_far);
  past.new_mailers = NewMailers(store, past.window_so_far);
  past.new_networks = NewNetworks(store, past.window_so_far);
  past.echoes_so_far = SumEchoes(store, past.window_so_far);
  past.nodes_so_far = SumNodes(store, past.window_so_far);
  past.echoes_before = SumEchoes(store, spans.before);
  past.nodes_before = SumNodes(store, spans.before);
  return past;
}

// The spans come from `past`, so both stages agree on the last day.
TrendsReport MakeTrendsReport(HistoryStore& store, const TrendsBeforeLastDay& past) {
  const TrendSpans& spans = past.spans;
  const DayRange last_day{spans.window.last, spans.window.last};
  const SpanCoverage on_last_day = Coverage(store, last_day);
  TrendsReport report;
  report.spans = spans;
  // The two parts share no day, so their counts of recorded days can simply be added.
  report.window = {spans.window, past.so_far.echo_days + on_last_day.echo_days,
                   past.so_far.node_days + on_last_day.node_days};
  report.before = past.before;
  report.look_back = past.look_back;
  report.any_day_before_window = past.any_day_before_window;
  // The last day can only take names off this list, since the candidates are those still silent
  // before it.
  report.silent_links = LinksSilentIn(store, past.silent_links, last_day);
  report.quiet_echoes = EchoesQuietIn(store, past.quiet_echoes, last_day);
  // A name first seen on the last day comes after those first seen before it.
  report.new_nodes = Joined(past.new_nodes, NewNodes(store, last_day));
  report.new_mailers = Joined(past.new_mailers, NewMailers(store, last_day));
  report.new_networks = Joined(past.new_networks, NewNetworks(store, last_day));
  // The last day is added before the rows are sorted, as it can change which echo is busiest.
  report.echo_traffic =
      EchoTraffic(AddEchoSums(past.echoes_so_far, SumEchoes(store, last_day)), past.echoes_before);
  report.node_traffic =
      NodeTraffic(AddNodeSums(past.nodes_so_far, SumNodes(store, last_day)), past.nodes_before);
  return report;
}

TrendsReport MakeTrendsReport(HistoryStore& store, CalendarDay last_day, int32_t days) {
  return MakeTrendsReport(store, ReadTrendsBeforeLastDay(store, last_day, days));
}

}  // namespace hubtally
