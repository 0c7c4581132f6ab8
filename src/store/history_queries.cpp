#include "store/history_queries.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/saturating.h"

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

std::vector<FirstSeen> FirstSeenList(HistoryStore& store, std::string_view sql, DayRange window) {
  SqliteStatement query = RangeQuery(store, sql, window);
  std::vector<FirstSeen> out;
  while (query.Step()) {
    out.push_back({std::string(query.Text(0)), DayOf(query.Text(1), window.first)});
  }
  return out;
}

// Sums by name are gathered here rather than by SQLite's GROUP BY: the
// rows of a day range come in the day index's order at the cost of one
// step each, where GROUP BY sorts every row through a temporary b-tree
// first. A std::map gives the names back in ascending byte order, as
// ORDER BY does.
template <class Sum>
using ByName = std::map<std::string, Sum, std::less<>>;

template <class Sum>
Sum& EntryOf(ByName<Sum>& sums, std::string_view name) {
  auto it = sums.find(name);
  if (it == sums.end()) it = sums.emplace(std::string(name), Sum{}).first;
  return it->second;
}

// One name's traffic in a look-back, for the lists of what has gone quiet.
struct LookBackSum {
  std::string network;   // of the row of the latest day
  std::string last_day;  // the latest day with traffic
  int64_t traffic = 0;
};

// The names heard in `look_back`, from the rows of `sql` (name, network,
// day, traffic, only rows with traffic) over its days.
std::vector<GoneQuiet> HeardIn(HistoryStore& store, std::string_view sql, DayRange look_back) {
  ByName<LookBackSum> heard;
  SqliteStatement query = RangeQuery(store, sql, look_back);
  while (query.Step()) {
    const std::string_view day = query.Text(2);
    LookBackSum& sum = EntryOf(heard, query.Text(0));
    if (sum.last_day.empty() || day > sum.last_day) {
      sum.last_day.assign(day);
      sum.network.assign(query.Text(1));
    }
    sum.traffic = SaturatingAdd(sum.traffic, query.Integer(3));
  }
  std::vector<GoneQuiet> out;
  out.reserve(heard.size());
  for (const auto& [name, sum] : heard) {
    out.push_back({name, sum.network, DayOf(sum.last_day, look_back.first), sum.traffic});
  }
  return out;
}

// Those of `heard` that no row of `sql` (the names with traffic on the
// days of `window`) names.
std::vector<GoneQuiet> NotHeardIn(HistoryStore& store, std::string_view sql,
                                  const std::vector<GoneQuiet>& heard, DayRange window) {
  std::set<std::string, std::less<>> in_window;
  SqliteStatement query = RangeQuery(store, sql, window);
  while (query.Step()) {
    const std::string_view name = query.Text(0);
    if (!in_window.contains(name)) in_window.emplace(name);
  }
  std::vector<GoneQuiet> out;
  for (const GoneQuiet& name : heard) {
    if (!in_window.contains(name.name)) out.push_back(name);
  }
  return out;
}

constexpr std::string_view kLinksHeard =
    "SELECT node, '', day, connections FROM node_day "
    "WHERE day BETWEEN ?1 AND ?2 AND connections > 0";
constexpr std::string_view kEchoesHeard =
    "SELECT echo, network, day, imported + exported FROM echo_day "
    "WHERE day BETWEEN ?1 AND ?2 AND (imported > 0 OR exported > 0)";

}  // namespace

std::vector<EchoSum> SumEchoes(HistoryStore& store, DayRange range) {
  SqliteStatement query = RangeQuery(store,
                                     "SELECT echo, network, day, imported, exported, dupes "
                                     "FROM echo_day WHERE day BETWEEN ?1 AND ?2",
                                     range);
  struct Sum {
    EchoSum sum;
    std::string last_day;  // the network is the one of the latest day
  };
  ByName<Sum> sums;
  while (query.Step()) {
    Sum& entry = EntryOf(sums, query.Text(0));
    if (entry.last_day.empty() || query.Text(2) > entry.last_day) {
      entry.last_day.assign(query.Text(2));
      entry.sum.network.assign(query.Text(1));
    }
    entry.sum.imported = SaturatingAdd(entry.sum.imported, query.Integer(3));
    entry.sum.exported = SaturatingAdd(entry.sum.exported, query.Integer(4));
    entry.sum.dupes = SaturatingAdd(entry.sum.dupes, query.Integer(5));
  }
  std::vector<EchoSum> out;
  out.reserve(sums.size());
  for (auto& [echo, entry] : sums) {
    entry.sum.echo = echo;
    out.push_back(std::move(entry.sum));
  }
  return out;
}

std::vector<NodeSum> SumNodes(HistoryStore& store, DayRange range) {
  SqliteStatement query =
      RangeQuery(store,
                 "SELECT node, connections, messages_in, messages_out, "
                 "bytes_in, bytes_out FROM node_day WHERE day BETWEEN ?1 AND ?2",
                 range);
  ByName<NodeSum> sums;
  while (query.Step()) {
    NodeSum& sum = EntryOf(sums, query.Text(0));
    sum.connections = SaturatingAdd(sum.connections, query.Integer(1));
    sum.messages_in = SaturatingAdd(sum.messages_in, query.Integer(2));
    sum.messages_out = SaturatingAdd(sum.messages_out, query.Integer(3));
    sum.bytes_in = SaturatingAdd(sum.bytes_in, query.Integer(4));
    sum.bytes_out = SaturatingAdd(sum.bytes_out, query.Integer(5));
  }
  std::vector<NodeSum> out;
  out.reserve(sums.size());
  for (auto& [node, sum] : sums) {
    sum.node = node;
    out.push_back(std::move(sum));
  }
  return out;
}

namespace {

// Two lists in ascending byte order of `name`, merged into one: an entry in
// both is `add`ed from the later one into the earlier one's.
template <class Sum, class Name, class Add>
std::vector<Sum> MergeSums(const std::vector<Sum>& earlier, const std::vector<Sum>& later,
                           Name name, Add add) {
  std::vector<Sum> out;
  out.reserve(earlier.size() + later.size());
  auto e = earlier.begin(), l = later.begin();
  while (e != earlier.end() || l != later.end()) {
    if (l == later.end() || (e != earlier.end() && name(*e) < name(*l))) {
      out.push_back(*e++);
    } else if (e == earlier.end() || name(*l) < name(*e)) {
      out.push_back(*l++);
    } else {
      out.push_back(*e++);
      add(out.back(), *l++);
    }
  }
  return out;
}

}  // namespace

std::vector<EchoSum> AddEchoSums(const std::vector<EchoSum>& earlier,
                                 const std::vector<EchoSum>& later) {
  return MergeSums(
      earlier, later, [](const EchoSum& s) -> const std::string& { return s.echo; },
      [](EchoSum& sum, const EchoSum& more) {
        sum.network = more.network;
        sum.imported = SaturatingAdd(sum.imported, more.imported);
        sum.exported = SaturatingAdd(sum.exported, more.exported);
        sum.dupes = SaturatingAdd(sum.dupes, more.dupes);
      });
}

std::vector<NodeSum> AddNodeSums(const std::vector<NodeSum>& earlier,
                                 const std::vector<NodeSum>& later) {
  return MergeSums(
      earlier, later, [](const NodeSum& s) -> const std::string& { return s.node; },
      [](NodeSum& sum, const NodeSum& more) {
        sum.connections = SaturatingAdd(sum.connections, more.connections);
        sum.messages_in = SaturatingAdd(sum.messages_in, more.messages_in);
        sum.messages_out = SaturatingAdd(sum.messages_out, more.messages_out);
        sum.bytes_in = SaturatingAdd(sum.bytes_in, more.bytes_in);
        sum.bytes_out = SaturatingAdd(sum.bytes_out, more.bytes_out);
      });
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
  // Added up here rather than by SUM(), which fails on a sum past 64 bits.
  SqliteStatement echoes = RangeQuery(store,
                                      "SELECT day, imported, exported, dupes FROM echo_day "
                                      "WHERE day BETWEEN ?1 AND ?2 ORDER BY day",
                                      range);
  for (size_t at = 0; echoes.Step();) {
    if (DayTotals* t = entry(echoes.Text(0), at)) {
      t->imported = SaturatingAdd(t->imported, echoes.Integer(1));
      t->exported = SaturatingAdd(t->exported, echoes.Integer(2));
      t->dupes = SaturatingAdd(t->dupes, echoes.Integer(3));
    }
  }
  SqliteStatement nodes = RangeQuery(store,
                                     "SELECT day, connections FROM node_day "
                                     "WHERE day BETWEEN ?1 AND ?2 ORDER BY day",
                                     range);
  for (size_t at = 0; nodes.Step();) {
    if (DayTotals* t = entry(nodes.Text(0), at)) {
      t->connections = SaturatingAdd(t->connections, nodes.Integer(1));
    }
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

std::vector<GoneQuiet> LinksHeardIn(HistoryStore& store, DayRange look_back) {
  return HeardIn(store, kLinksHeard, look_back);
}

std::vector<GoneQuiet> EchoesHeardIn(HistoryStore& store, DayRange look_back) {
  return HeardIn(store, kEchoesHeard, look_back);
}

std::vector<GoneQuiet> LinksSilentIn(HistoryStore& store, const std::vector<GoneQuiet>& heard,
                                     DayRange window) {
  return NotHeardIn(store, kLinksHeard, heard, window);
}

std::vector<GoneQuiet> EchoesQuietIn(HistoryStore& store, const std::vector<GoneQuiet>& heard,
                                     DayRange window) {
  return NotHeardIn(store, kEchoesHeard, heard, window);
}

std::vector<GoneQuiet> SilentLinks(HistoryStore& store, DayRange look_back, DayRange window) {
  return LinksSilentIn(store, LinksHeardIn(store, look_back), window);
}

std::vector<GoneQuiet> QuietEchoes(HistoryStore& store, DayRange look_back, DayRange window) {
  return EchoesQuietIn(store, EchoesHeardIn(store, look_back), window);
}

// The names of `table`'s `column` whose first day in the history falls in
// the window, in the order of that day, then of the name. The index on
// (name, day) gives each name's first day in one probe, and the next name
// after it in another: two probes per name the history holds, however many
// rows the window has (a thousand addresses a day share a few networks).
std::vector<FirstSeen> FirstSeenIn(HistoryStore& store, const std::string& table,
                                   const std::string& column, DayRange window) {
  // Both names are our own constants, never a text from a log.
  const std::string first_name = "SELECT MIN(" + column + ") FROM " + table;
  const std::string next_name = first_name + " WHERE " + column + " > names.name";
  const std::string first_day =
      "SELECT MIN(day) FROM " + table + " WHERE " + column + " = names.name";
  return FirstSeenList(store,
                       "WITH RECURSIVE names(name) AS (" + first_name + " UNION ALL SELECT (" +
                           next_name + ") FROM names WHERE name IS NOT NULL) " +
                           "SELECT name, first FROM (SELECT name, (" + first_day +
                           ") AS first FROM names WHERE name IS NOT NULL) "
                           "WHERE first BETWEEN ?1 AND ?2 ORDER BY first, name",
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
