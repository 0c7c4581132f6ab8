#include "store/history_queries.h"

#include <string_view>

namespace hubtally {
namespace {

// Days come back as the text they were stored as; one that is not a day
// (a row a user wrote by hand) reads as the range's first day.
CalendarDay DayOf(std::string_view text, CalendarDay otherwise) {
  return CalendarDay::FromText(text).value_or(otherwise);
}

SqliteStatement RangeQuery(HistoryStore& store, std::string_view sql, DayRange range) {
  SqliteStatement query = store.database().Prepare(sql);
  query.Bind(1, range.first.Text()).Bind(2, range.last.Text());
  return query;
}

std::vector<GoneQuiet> GoneQuietList(HistoryStore& store, std::string_view sql, DayRange look_back,
                                     DayRange window) {
  SqliteStatement query = RangeQuery(store, sql, look_back);
  query.Bind(3, window.first.Text()).Bind(4, window.last.Text());
  std::vector<GoneQuiet> out;
  while (query.Step()) {
    out.push_back({std::string(query.Text(0)), std::string(query.Text(1)),
                   DayOf(query.Text(2), look_back.first), query.Integer(3)});
  }
  return out;
}

std::vector<FirstSeen> FirstSeenList(HistoryStore& store, std::string_view sql, DayRange window) {
  SqliteStatement query = RangeQuery(store, sql, window);
  std::vector<FirstSeen> out;
  while (query.Step()) {
    out.push_back({std::string(query.Text(0)), DayOf(query.Text(1), window.first)});
  }
  return out;
}

}  // namespace

std::vector<EchoSum> SumEchoes(HistoryStore& store, DayRange range) {
  // With MAX(), SQLite takes the bare column `network` from the row of the
  // latest day.
  SqliteStatement query = RangeQuery(store,
                                     "SELECT echo, network, MAX(day), SUM(imported), "
                                     "SUM(exported), SUM(dupes) FROM echo_day "
                                     "WHERE day BETWEEN ?1 AND ?2 GROUP BY echo ORDER BY echo",
                                     range);
  std::vector<EchoSum> out;
  while (query.Step()) {
    out.push_back({std::string(query.Text(0)), std::string(query.Text(1)), query.Integer(3),
                   query.Integer(4), query.Integer(5)});
  }
  return out;
}

std::vector<NodeSum> SumNodes(HistoryStore& store, DayRange range) {
  SqliteStatement query = RangeQuery(store,
                                     "SELECT node, SUM(connections), SUM(messages_in), "
                                     "SUM(messages_out), SUM(bytes_in), SUM(bytes_out) "
                                     "FROM node_day WHERE day BETWEEN ?1 AND ?2 "
                                     "GROUP BY node ORDER BY node",
                                     range);
  std::vector<NodeSum> out;
  while (query.Step()) {
    out.push_back({std::string(query.Text(0)), query.Integer(1), query.Integer(2), query.Integer(3),
                   query.Integer(4), query.Integer(5)});
  }
  return out;
}

std::vector<DayTotals> TotalsPerDay(HistoryStore& store, DayRange range) {
  // Three passes in day order, each over one table's rows of the range once
  // (the tables' day index gives that order), joined here by the day's text.
  std::vector<std::string> days;
  std::vector<DayTotals> out;
  {
    SqliteStatement query = RangeQuery(
        store, "SELECT DISTINCT day FROM recorded_day WHERE day BETWEEN ?1 AND ?2 ORDER BY day",
        range);
    while (query.Step()) {
      days.emplace_back(query.Text(0));
      out.push_back({DayOf(days.back(), range.first)});
    }
  }
  // The entry of `day` in `out`, found from `at` on (both run in day order).
  auto entry = [&](std::string_view day, size_t& at) -> DayTotals* {
    while (at < days.size() && days[at] < day) ++at;
    return at < days.size() && days[at] == day ? &out[at] : nullptr;
  };
  SqliteStatement echoes = RangeQuery(store,
                                      "SELECT day, SUM(imported), SUM(exported), SUM(dupes) "
                                      "FROM echo_day WHERE day BETWEEN ?1 AND ?2 "
                                      "GROUP BY day ORDER BY day",
                                      range);
  for (size_t at = 0; echoes.Step();) {
    if (DayTotals* t = entry(echoes.Text(0), at)) {
      t->imported = echoes.Integer(1);
      t->exported = echoes.Integer(2);
      t->dupes = echoes.Integer(3);
    }
  }
  SqliteStatement nodes = RangeQuery(store,
                                     "SELECT day, SUM(connections) FROM node_day "
                                     "WHERE day BETWEEN ?1 AND ?2 GROUP BY day ORDER BY day",
                                     range);
  for (size_t at = 0; nodes.Step();) {
    if (DayTotals* t = entry(nodes.Text(0), at)) t->connections = nodes.Integer(1);
  }
  return out;
}

int32_t DaysRecorded(HistoryStore& store, HistoryMode mode, DayRange range) {
  SqliteStatement query = RangeQuery(
      store, "SELECT COUNT(*) FROM recorded_day WHERE day BETWEEN ?1 AND ?2 AND mode = ?3", range);
  const char mode_text = static_cast<char>(mode);
  query.Bind(3, std::string_view(&mode_text, 1));
  return query.Step() ? static_cast<int32_t>(query.Integer(0)) : 0;
}

bool AnyDayRecordedBefore(HistoryStore& store, CalendarDay day) {
  return store.database()
      .Prepare("SELECT 1 FROM recorded_day WHERE day < ?1 LIMIT 1")
      .Bind(1, day.Text())
      .Step();
}

std::vector<GoneQuiet> SilentLinks(HistoryStore& store, DayRange look_back, DayRange window) {
  return GoneQuietList(store,
                       "SELECT node, '', MAX(day), SUM(connections) FROM node_day "
                       "WHERE day BETWEEN ?1 AND ?2 AND connections > 0 GROUP BY node "
                       "HAVING node NOT IN (SELECT node FROM node_day "
                       "  WHERE day BETWEEN ?3 AND ?4 AND connections > 0) "
                       "ORDER BY node",
                       look_back, window);
}

std::vector<GoneQuiet> QuietEchoes(HistoryStore& store, DayRange look_back, DayRange window) {
  return GoneQuietList(store,
                       "SELECT echo, network, MAX(day), SUM(imported + exported) FROM echo_day "
                       "WHERE day BETWEEN ?1 AND ?2 AND (imported > 0 OR exported > 0) "
                       "GROUP BY echo "
                       "HAVING echo NOT IN (SELECT echo FROM echo_day "
                       "  WHERE day BETWEEN ?3 AND ?4 AND (imported > 0 OR exported > 0)) "
                       "ORDER BY echo",
                       look_back, window);
}

// The names of `table`'s `column` recorded in the window whose index (name,
// day) holds no earlier day: one index probe per name of the window, not a
// pass over the whole history.
std::vector<FirstSeen> FirstSeenIn(HistoryStore& store, const std::string& table,
                                   const std::string& column, DayRange window) {
  // Both names are our own constants, never a text from a log.
  return FirstSeenList(store,
                       "SELECT w." + column + ", MIN(w.day) AS first FROM " + table +
                           " w WHERE w.day BETWEEN ?1 AND ?2 GROUP BY w." + column +
                           " HAVING NOT EXISTS (SELECT 1 FROM " + table + " b WHERE b." + column +
                           " = w." + column + " AND b.day < ?1) ORDER BY first, w." + column,
                       window);
}

std::vector<FirstSeen> NewNodes(HistoryStore& store, DayRange window) {
  return FirstSeenIn(store, "node_day", "node", window);
}

std::vector<FirstSeen> NewMailers(HistoryStore& store, DayRange window) {
  return FirstSeenIn(store, "mailer_day", "mailer", window);
}

std::vector<FirstSeen> NewNetworks(HistoryStore& store, DayRange window) {
  return FirstSeenIn(store, "address_day", "network", window);
}

}  // namespace hubtally
