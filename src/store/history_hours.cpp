/*
 * Answers questions about sessions and connections from the history database. HoursPerDay reads
 * the marks of the recorded days first and then fills in their hour rows, so the marks alone
 * decide which days appear. The two node queries look at rows with connections only.
 */
#include "store/history_hours.h"

namespace hubtally {

std::vector<DayHours> HoursPerDay(HistoryStore& store, DayRange range) {
  std::vector<DayHours> days;
  SqliteStatement marks = store.database().Prepare(
      "SELECT day FROM recorded_day WHERE mode = 'H' AND day BETWEEN ?1 AND ?2 ORDER BY day");
  marks.Bind(1, range.first.Text()).Bind(2, range.last.Text());
  while (marks.Step()) {
    // A day a sysop's tool wrote that is no day is passed by.
    if (std::optional<CalendarDay> day = CalendarDay::FromText(marks.Text(0))) {
      days.push_back({*day, {}});
    }
  }
  SqliteStatement rows = store.database().Prepare(
      "SELECT day, hour, answered, polled FROM hour_day WHERE day BETWEEN ?1 AND ?2 "
      "ORDER BY day");
  rows.Bind(1, range.first.Text()).Bind(2, range.last.Text());
  // Taken once the list is complete, since a push_back could invalidate it. Both queries run in
  // day order, so this position only moves forward.
  auto at = days.begin();
  while (rows.Step()) {
    const std::optional<CalendarDay> day = CalendarDay::FromText(rows.Text(0));
    if (!day) continue;
    while (at != days.end() && at->day < *day) ++at;
    // Past the last marked day no later row can match.
    if (at == days.end()) break;
    if (!(at->day == *day)) continue;  // rows of a day whose mark is gone
    SessionHours& hours = at->hours;
    // A row without an hour holds the sessions that have no time of day; several such rows of one
    // day add up.
    if (rows.IsNull(1)) {
      hours.answered_unstamped += rows.Integer(2);
      hours.polled_unstamped += rows.Integer(3);
      continue;
    }
    const int64_t hour = rows.Integer(1);
    // Keeps the index within the arrays of hours.
    if (hour < 0 || hour >= kHoursOfDay) continue;
    hours.answered[static_cast<size_t>(hour)] += rows.Integer(2);
    hours.polled[static_cast<size_t>(hour)] += rows.Integer(3);
  }
  return days;
}

std::vector<std::string> NodesConnectedOn(HistoryStore& store, CalendarDay day, bool& recorded) {
  // Lets the caller tell a recorded day without connections from a day not recorded.
  recorded = DaysRecorded(store, HistoryMode::kNodes, {day, day}) > 0;
  std::vector<std::string> nodes;
  SqliteStatement query = store.database().Prepare(
      "SELECT DISTINCT node FROM node_day WHERE day = ?1 AND connections > 0 ORDER BY node");
  query.Bind(1, day.Text());
  while (query.Step()) nodes.emplace_back(query.Text(0));
  return nodes;
}

std::optional<CalendarDay> LastConnectedBefore(HistoryStore& store, std::string_view node,
                                               CalendarDay before) {
  SqliteStatement query = store.database().Prepare(
      "SELECT MAX(day) FROM node_day WHERE node = ?1 AND day < ?2 AND connections > 0");
  query.Bind(1, node).Bind(2, before.Text());
  // MAX gives one row even when nothing matches, with NULL in it, so the NULL test is what finds
  // that the node has no earlier day.
  if (!query.Step() || query.IsNull(0)) return std::nullopt;
  return CalendarDay::FromText(query.Text(0));
}

}  // namespace hubtally
