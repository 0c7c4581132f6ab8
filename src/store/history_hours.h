// What the day history answers about the sessions by hour and the expected
// links: the hours of each recorded day of a stretch, the nodes that
// connected on a day, and the last day a node connected.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar_day.h"
#include "store/history_queries.h"
#include "store/history_store.h"
#include "store/session_hours.h"

namespace hubtally {

// One day whose hours are recorded.
struct DayHours {
  CalendarDay day;
  SessionHours hours;
};

// Each day of the range whose hours are recorded (a day recorded without
// a session included), in day order. Throws DatabaseError.
std::vector<DayHours> HoursPerDay(HistoryStore& store, DayRange range);

// The nodes with connections on `day`, in ascending byte order; none when
// its node tally is not recorded, which `recorded` then tells. Throws
// DatabaseError.
std::vector<std::string> NodesConnectedOn(HistoryStore& store, CalendarDay day, bool& recorded);

// The last day before `before` on which `node` had connections; none when
// the history holds none. Throws DatabaseError.
std::optional<CalendarDay> LastConnectedBefore(HistoryStore& store, std::string_view node,
                                               CalendarDay before);

}  // namespace hubtally
