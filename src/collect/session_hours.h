// Sessions by the hour of the day, counted from the lines the server and
// poll log readings meet: each authentication line of a server log is an
// answered session, each poll line of the poll log a poll made, and each
// counts in the hour of its own leading time stamp. The host writes the
// stamp in two shapes,
//   + 2026.12.11 12:03:51 ...   (year.month.day)
//   + Dec 11 00:14:06 ...       (month name, day of the month: "Dec  1" too)
// and a line whose stamp is neither (no "+ ", a month or day that is none, an
// hour past 23, a missing minute or second) counts in no hour but as
// unstamped (store/session_hours.h).
#pragma once

#include <optional>
#include <string_view>

#include "store/session_hours.h"

namespace hubtally {

// The hour (0 to 23) of the line's leading time stamp; none when it has no
// stamp of either shape.
std::optional<int32_t> StampHour(std::string_view line);

// Counts one answered session, or one poll made, in the hour of the line's
// stamp.
void CountAnswered(std::string_view line, SessionHours& hours);
void CountPolled(std::string_view line, SessionHours& hours);

}  // namespace hubtally
