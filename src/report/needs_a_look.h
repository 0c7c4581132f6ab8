// What needs the sysop's look on the backup day beyond the links and echoes
// gone quiet: the expected links (Link=) that did not connect, and the quiet
// hours.
//
// The quiet-hours rule: an hour of the backup day is quiet when it had no
// session (none answered, no poll made) while in the 28 days before, the
// same hour had sessions on more than half of the days whose hours are
// recorded; a run of at least two quiet hours in a row, within the day, is
// named. It needs the backup day's hours and those of at least seven days
// before it; with fewer, no hour is named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar_day.h"
#include "store/history_store.h"
#include "store/session_hours.h"

namespace hubtally {

// The look-back of the quiet-hours rule, in days before the backup day.
inline constexpr int32_t kQuietHoursLookBack = 28;
// The fewest of those days whose hours must be recorded.
inline constexpr int32_t kQuietHoursFewestDays = 7;
// The shortest run of quiet hours named.
inline constexpr int32_t kQuietHoursShortestRun = 2;

// A run of quiet hours, `first` to `last` (0 to 23) of the backup day.
struct QuietHourRun {
  int32_t first = 0;
  int32_t last = 0;
  int32_t busy_days = 0;  // the fewest days of the look-back with sessions in one of its hours
  int32_t days = 0;       // the look-back's days whose hours are recorded

  int32_t hours() const { return last - first + 1; }
  bool operator==(const QuietHourRun&) const = default;
};

// The runs of quiet hours of `day` against the recorded days of the
// look-back; none when fewer than kQuietHoursFewestDays are given.
std::vector<QuietHourRun> QuietHours(const SessionHours& day,
                                     const std::vector<SessionHours>& look_back);

// An expected link with no connection on the backup day.
struct MissingLink {
  std::string node;
  std::optional<CalendarDay> last_day;  // the last day it connected, when the history knows one
};

struct NeedsALook {
  // The expected links, none when no Link= is set.
  bool links_expected = false;
  // Whether the backup day's connections are known: the run's node tally,
  // or the history's of that day.
  bool connections_known = false;
  std::vector<MissingLink> missing_links;
  // With the day history kept: whether it knows the last day a link
  // connected ("never seen" then means never).
  bool history_kept = false;
  // Whether the quiet-hours rule could be applied (the backup day's hours
  // recorded, and enough days before).
  bool hours_known = false;
  std::vector<QuietHourRun> quiet_hours;

  // Whether the section has anything to say.
  bool shown() const { return links_expected || hours_known; }
  // How many hours the rule names.
  int32_t quiet_hour_count() const;
};

// What a run knows of its expected links: Link=, and the nodes with
// connections in its node tally when its N mode ran.
struct LinkCheck {
  std::vector<std::string> expected;
  std::optional<std::vector<std::string>> connected;
};

// What needs a look without a day history: the links of the run's node
// tally alone.
NeedsALook LinksNeedingALook(const LinkCheck& links);

// The same with the history: the links checked against the run's node
// tally, else against the history's of `day`, each with its last day; and
// the quiet hours. Throws DatabaseError.
NeedsALook ReadNeedsALook(HistoryStore& store, CalendarDay day, const LinkCheck& links);

// The links of `expected` that `connected` (the nodes with connections on
// the backup day) does not name, in the order of `expected`.
std::vector<MissingLink> LinksNotConnected(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& connected);

// "02:00 to 03:59"
std::string HourRunText(const QuietHourRun& run);

}  // namespace hubtally
