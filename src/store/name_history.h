// One node's or one echo's days in the day history: what its page beside the
// web page and `hubtally history show` show. For the pages of a night, every
// name of a range of days comes from one pass over each table's rows of the
// range (through the index on day), not from queries of its own; for the
// terminal, one name is read through the index on its name and day.
//
// A name's days are its rows, oldest first, each as the history holds it. A
// day whose text is no day (a row written by hand) reads as the range's first
// day. Counts are the history's true counts; sums stop at the ends of the
// 64-bit range (base/saturating.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar_day.h"
#include "store/history_queries.h"
#include "store/history_store.h"

namespace hubtally {

struct NodeDay {
  CalendarDay day;
  int64_t connections = 0;
  int64_t messages_in = 0;
  int64_t messages_out = 0;
  int64_t bytes_in = 0;
  int64_t bytes_out = 0;
};

struct EchoDay {
  CalendarDay day;
  int64_t imported = 0;
  int64_t exported = 0;
  int64_t dupes = 0;
};

// Its first day seen is its first in the whole history; its last, its last
// up to the range's end.
struct NodeHistory {
  std::string node;
  CalendarDay first_seen;
  CalendarDay last_seen;
  std::vector<NodeDay> days;  // its rows in the range, oldest first
};

struct EchoHistory {
  std::string echo;
  std::string network;  // of its latest row in the range (empty without one)
  CalendarDay first_seen;
  CalendarDay last_seen;
  std::vector<EchoDay> days;  // its rows in the range, oldest first
};

// Every node and echo with a row in `range`, in ascending byte order of the
// names, and the days of the range for which each mode is recorded.
struct NameHistories {
  DayRange range;
  std::vector<CalendarDay> node_days_recorded;
  std::vector<CalendarDay> echo_days_recorded;
  std::vector<NodeHistory> nodes;
  std::vector<EchoHistory> echoes;
};

// The range's names, whole. Throws DatabaseError.
NameHistories ReadNameHistories(HistoryStore& store, DayRange range);

// The same in two steps, which may be read at different times (and through
// different connections): the range's days before its last day, and the
// first days seen of their names; then the range's last day, read now and
// added.
NameHistories ReadNameHistoriesBeforeLastDay(HistoryStore& store, DayRange range);
NameHistories ReadNameHistories(HistoryStore& store, NameHistories before_last_day);

// One node's or echo's rows in `range`, or nothing when the whole history
// holds no row of it.
std::optional<NodeHistory> ReadNodeHistory(HistoryStore& store, std::string_view node,
                                           DayRange range);
std::optional<EchoHistory> ReadEchoHistory(HistoryStore& store, std::string_view echo,
                                           DayRange range);

// The days of `range` for which `mode` is recorded, in day order.
std::vector<CalendarDay> RecordedDays(HistoryStore& store, HistoryMode mode, DayRange range);

// Whether a day's row holds any traffic (a count that is not zero).
inline bool HasTraffic(const NodeDay& d) {
  return d.connections != 0 || d.messages_in != 0 || d.messages_out != 0 || d.bytes_in != 0 ||
         d.bytes_out != 0;
}
inline bool HasTraffic(const EchoDay& d) {
  return d.imported != 0 || d.exported != 0 || d.dupes != 0;
}

// How many of the days hold traffic (a day with two rows, written by hand,
// counts once).
template <class Day>
int32_t DaysWithTraffic(const std::vector<Day>& days) {
  int32_t count = 0;
  const Day* counted = nullptr;
  for (const Day& d : days) {
    if (!HasTraffic(d) || (counted != nullptr && counted->day == d.day)) continue;
    counted = &d;
    ++count;
  }
  return count;
}

// The sums of the days, as a day of its own (its day left as it is).
NodeDay SumOf(const std::vector<NodeDay>& days);
EchoDay SumOf(const std::vector<EchoDay>& days);

}  // namespace hubtally
