#include "store/name_history.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "base/saturating.h"

namespace hubtally {
namespace {

CalendarDay DayOrFirst(std::string_view text, CalendarDay otherwise) {
  return CalendarDay::FromText(text).value_or(otherwise);
}

std::string& NameOfHistory(NodeHistory& h) { return h.node; }
std::string& NameOfHistory(EchoHistory& h) { return h.echo; }
const std::string& NameOfHistory(const NodeHistory& h) { return h.node; }
const std::string& NameOfHistory(const EchoHistory& h) { return h.echo; }

struct HistoryNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The histories of the names as their rows come, in the order each name
// is first met, found again by name; handed back in ascending byte order.
template <class History>
class GatheredByName {
 public:
  History& Of(std::string_view name) {
    if (auto it = index_.find(name); it != index_.end()) return histories_[it->second];
    index_.emplace(std::string(name), histories_.size());
    NameOfHistory(histories_.emplace_back()) = name;
    return histories_.back();
  }

  std::vector<History> InNameOrder() && {
    std::sort(histories_.begin(), histories_.end(), [](const History& a, const History& b) {
      return NameOfHistory(a) < NameOfHistory(b);
    });
    return std::move(histories_);
  }

 private:
  std::vector<History> histories_;
  std::unordered_map<std::string, size_t, HistoryNameHash, std::equal_to<>> index_;
};

SqliteStatement RowsOfRange(HistoryStore& store, std::string_view sql, DayRange range) {
  SqliteStatement query = store.database().Prepare(sql);
  query.Bind(1, range.first.Text()).Bind(2, range.last.Text());
  return query;
}

// The rows come through the index on day, in day order: each name's rows
// are appended oldest first, at the cost of one step a row (ORDER BY node,
// day would sort them all, or read the whole history's index on name).
std::vector<NodeHistory> NodeRowsOf(HistoryStore& store, DayRange range) {
  SqliteStatement query = RowsOfRange(store,
                                      "SELECT node, day, connections, messages_in, messages_out, "
                                      "bytes_in, bytes_out FROM node_day "
                                      "WHERE day BETWEEN ?1 AND ?2 ORDER BY day",
                                      range);
  GatheredByName<NodeHistory> gathered;
  while (query.Step()) {
    gathered.Of(query.Text(0))
        .days.push_back({DayOrFirst(query.Text(1), range.first), query.Integer(2), query.Integer(3),
                         query.Integer(4), query.Integer(5), query.Integer(6)});
  }
  return std::move(gathered).InNameOrder();
}

std::vector<EchoHistory> EchoRowsOf(HistoryStore& store, DayRange range) {
  SqliteStatement query = RowsOfRange(store,
                                      "SELECT echo, day, imported, exported, dupes, network "
                                      "FROM echo_day WHERE day BETWEEN ?1 AND ?2 ORDER BY day",
                                      range);
  GatheredByName<EchoHistory> gathered;
  while (query.Step()) {
    EchoHistory& echo = gathered.Of(query.Text(0));
    echo.days.push_back({DayOrFirst(query.Text(1), range.first), query.Integer(2), query.Integer(3),
                         query.Integer(4)});
    echo.network.assign(query.Text(5));  // the latest row's, once all are read
  }
  return std::move(gathered).InNameOrder();
}

// The first day of every name of `histories` in the whole history. The
// index on name and day gives each name's first day in one probe, and the
// next name in another: two probes per name the table holds, however many
// rows it has.
template <class History>
void SetFirstSeenOfAll(HistoryStore& store, const std::string& table, const std::string& column,
                       std::vector<History>& histories) {
  // Both names are our own constants, never a text from a log.
  const std::string next_name =
      "SELECT MIN(" + column + ") FROM " + table + " WHERE " + column + " > names.name";
  const std::string first_day =
      "SELECT MIN(day) FROM " + table + " WHERE " + column + " = names.name";
  SqliteStatement query = store.database().Prepare(
      "WITH RECURSIVE names(name) AS (SELECT MIN(" + column + ") FROM " + table +
      " UNION ALL SELECT (" + next_name + ") FROM names WHERE name IS NOT NULL) " +
      "SELECT name, (" + first_day + ") FROM names WHERE name IS NOT NULL ORDER BY name");
  // Both come in ascending byte order of the names.
  auto h = histories.begin();
  while (h != histories.end() && query.Step()) {
    const std::string_view name = query.Text(0);
    while (h != histories.end() && NameOfHistory(*h) < name) ++h;
    if (h == histories.end() || NameOfHistory(*h) != name) continue;
    h->first_seen = DayOrFirst(query.Text(1), h->days.front().day);
    ++h;
  }
}

// The same for names first met on the last day of a range, read one by one
// (a name that comes back after the range's other days, or a new one: a few
// a night at most).
template <class History>
void SetFirstSeenOfEachOne(HistoryStore& store, std::string_view sql,
                           const std::vector<History*>& histories) {
  SqliteStatement query = store.database().Prepare(sql);
  for (History* h : histories) {
    query.Bind(1, NameOfHistory(*h));
    const CalendarDay first_row = h->days.front().day;
    h->first_seen = query.Step() ? DayOrFirst(query.Text(0), first_row) : first_row;
    query.Reset();
  }
}

template <class History>
void SetLastSeenOfAll(std::vector<History>& histories) {
  for (History& h : histories) h.last_seen = h.days.back().day;
}

// Two lists in ascending byte order of the names, `later`'s rows after
// `earlier`'s: one list of both, a name's first day seen that of `earlier`
// where it is in both.
template <class History>
std::vector<History> JoinedInNameOrder(std::vector<History> earlier, std::vector<History> later) {
  std::vector<History> out;
  out.reserve(earlier.size() + later.size());
  auto e = earlier.begin(), l = later.begin();
  while (e != earlier.end() || l != later.end()) {
    if (l == later.end() || (e != earlier.end() && NameOfHistory(*e) < NameOfHistory(*l))) {
      out.push_back(std::move(*e++));
    } else if (e == earlier.end() || NameOfHistory(*l) < NameOfHistory(*e)) {
      out.push_back(std::move(*l++));
    } else {
      out.push_back(std::move(*e++));
      History& joined = out.back();
      joined.days.insert(joined.days.end(), l->days.begin(), l->days.end());
      if constexpr (requires { joined.network; }) joined.network = std::move(l->network);
      ++l;
    }
  }
  return out;
}

std::vector<CalendarDay> JoinedInNameOrder(std::vector<CalendarDay> earlier,
                                           const std::vector<CalendarDay>& later) {
  earlier.insert(earlier.end(), later.begin(), later.end());
  return earlier;
}

}  // namespace

std::vector<CalendarDay> RecordedDays(HistoryStore& store, HistoryMode mode, DayRange range) {
  SqliteStatement query = RowsOfRange(
      store, "SELECT day FROM recorded_day WHERE day BETWEEN ?1 AND ?2 AND mode = ?3 ORDER BY day",
      range);
  const char mode_text = static_cast<char>(mode);
  query.Bind(3, std::string_view(&mode_text, 1));
  std::vector<CalendarDay> days;
  while (query.Step()) days.push_back(DayOrFirst(query.Text(0), range.first));
  return days;
}

NameHistories ReadNameHistoriesBeforeLastDay(HistoryStore& store, DayRange range) {
  NameHistories histories{range, {}, {}, {}, {}};
  if (!(range.first < range.last)) return histories;  // no day before the last
  const DayRange before{range.first, range.last.Plus(-1)};
  histories.node_days_recorded = RecordedDays(store, HistoryMode::kNodes, before);
  histories.echo_days_recorded = RecordedDays(store, HistoryMode::kEcho, before);
  histories.nodes = NodeRowsOf(store, before);
  histories.echoes = EchoRowsOf(store, before);
  SetFirstSeenOfAll(store, "node_day", "node", histories.nodes);
  SetFirstSeenOfAll(store, "echo_day", "echo", histories.echoes);
  return histories;
}

namespace {

// Those of `later` that `earlier` (both in ascending byte order of the
// names) does not hold.
template <class History>
std::vector<History*> NotAmong(const std::vector<History>& earlier, std::vector<History>& later) {
  std::vector<History*> out;
  auto e = earlier.begin();
  for (History& l : later) {
    while (e != earlier.end() && NameOfHistory(*e) < NameOfHistory(l)) ++e;
    if (e == earlier.end() || NameOfHistory(*e) != NameOfHistory(l)) out.push_back(&l);
  }
  return out;
}

}  // namespace

NameHistories ReadNameHistories(HistoryStore& store, NameHistories before_last_day) {
  const DayRange range = before_last_day.range;
  NameHistories histories{range, {}, {}, {}, {}};
  if (range.last < range.first) return histories;
  const DayRange last{range.last, range.last};
  histories.node_days_recorded = JoinedInNameOrder(std::move(before_last_day.node_days_recorded),
                                                   RecordedDays(store, HistoryMode::kNodes, last));
  histories.echo_days_recorded = JoinedInNameOrder(std::move(before_last_day.echo_days_recorded),
                                                   RecordedDays(store, HistoryMode::kEcho, last));
  std::vector<NodeHistory> nodes = NodeRowsOf(store, last);
  std::vector<EchoHistory> echoes = EchoRowsOf(store, last);
  SetFirstSeenOfEachOne(store, "SELECT MIN(day) FROM node_day WHERE node = ?1",
                        NotAmong(before_last_day.nodes, nodes));
  SetFirstSeenOfEachOne(store, "SELECT MIN(day) FROM echo_day WHERE echo = ?1",
                        NotAmong(before_last_day.echoes, echoes));
  histories.nodes = JoinedInNameOrder(std::move(before_last_day.nodes), std::move(nodes));
  histories.echoes = JoinedInNameOrder(std::move(before_last_day.echoes), std::move(echoes));
  SetLastSeenOfAll(histories.nodes);
  SetLastSeenOfAll(histories.echoes);
  return histories;
}

NameHistories ReadNameHistories(HistoryStore& store, DayRange range) {
  return ReadNameHistories(store, ReadNameHistoriesBeforeLastDay(store, range));
}

namespace {

// The first day of one name in the whole history and its last up to the
// end of `range`, through the index on name and day; false when the
// history holds no row of the name.
bool DaysSeenOfOne(HistoryStore& store, std::string_view sql, std::string_view name, DayRange range,
                   CalendarDay& first, CalendarDay& last) {
  SqliteStatement query = store.database().Prepare(sql);
  query.Bind(1, name).Bind(2, range.last.Text());
  if (!query.Step() || query.Text(0).empty()) return false;
  first = DayOrFirst(query.Text(0), CalendarDay());
  last = DayOrFirst(query.Text(1), first);
  return true;
}

SqliteStatement RowsOfOneName(HistoryStore& store, std::string_view sql, std::string_view name,
                              DayRange range) {
  SqliteStatement query = store.database().Prepare(sql);
  query.Bind(1, name).Bind(2, range.first.Text()).Bind(3, range.last.Text());
  return query;
}

}  // namespace

std::optional<NodeHistory> ReadNodeHistory(HistoryStore& store, std::string_view node,
                                           DayRange range) {
  NodeHistory history{std::string(node), {}, {}, {}};
  if (!DaysSeenOfOne(
          store,
          "SELECT MIN(day), (SELECT MAX(day) FROM node_day WHERE node = ?1 AND day <= ?2) "
          "FROM node_day WHERE node = ?1",
          node, range, history.first_seen, history.last_seen)) {
    return std::nullopt;
  }
  SqliteStatement query = RowsOfOneName(store,
                                        "SELECT day, connections, messages_in, messages_out, "
                                        "bytes_in, bytes_out FROM node_day "
                                        "WHERE node = ?1 AND day BETWEEN ?2 AND ?3 ORDER BY day",
                                        node, range);
  while (query.Step()) {
    history.days.push_back({DayOrFirst(query.Text(0), range.first), query.Integer(1),
                            query.Integer(2), query.Integer(3), query.Integer(4),
                            query.Integer(5)});
  }
  return history;
}

std::optional<EchoHistory> ReadEchoHistory(HistoryStore& store, std::string_view echo,
                                           DayRange range) {
  EchoHistory history{std::string(echo), {}, {}, {}, {}};
  if (!DaysSeenOfOne(
          store,
          "SELECT MIN(day), (SELECT MAX(day) FROM echo_day WHERE echo = ?1 AND day <= ?2) "
          "FROM echo_day WHERE echo = ?1",
          echo, range, history.first_seen, history.last_seen)) {
    return std::nullopt;
  }
  SqliteStatement query = RowsOfOneName(store,
                                        "SELECT day, imported, exported, dupes, network "
                                        "FROM echo_day "
                                        "WHERE echo = ?1 AND day BETWEEN ?2 AND ?3 ORDER BY day",
                                        echo, range);
  while (query.Step()) {
    history.days.push_back({DayOrFirst(query.Text(0), range.first), query.Integer(1),
                            query.Integer(2), query.Integer(3)});
    history.network.assign(query.Text(4));
  }
  return history;
}

NodeDay SumOf(const std::vector<NodeDay>& days) {
  NodeDay sum;
  for (const NodeDay& d : days) {
    sum.connections = SaturatingAdd(sum.connections, d.connections);
    sum.messages_in = SaturatingAdd(sum.messages_in, d.messages_in);
    sum.messages_out = SaturatingAdd(sum.messages_out, d.messages_out);
    sum.bytes_in = SaturatingAdd(sum.bytes_in, d.bytes_in);
    sum.bytes_out = SaturatingAdd(sum.bytes_out, d.bytes_out);
  }
  return sum;
}

EchoDay SumOf(const std::vector<EchoDay>& days) {
  EchoDay sum;
  for (const EchoDay& d : days) {
    sum.imported = SaturatingAdd(sum.imported, d.imported);
    sum.exported = SaturatingAdd(sum.exported, d.exported);
    sum.dupes = SaturatingAdd(sum.dupes, d.dupes);
  }
  return sum;
}

}  // namespace hubtally
