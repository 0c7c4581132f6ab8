// `hubtally history import`: the day directories the L mode left under the
// host's log directory (YEAR/MONTH/DAY, numbers without leading zeros), each
// recorded in the day history exactly as a run of "E1 N M T" would have left
// its four tally files had that directory's logs been the host's logs.
//
// The modes themselves do the counting, as DayLogReader (app/day_logs.h)
// reads a day: nothing in the day directories or the run directory changes.
// A day already recorded gets the modes it lacks; one that holds all four is
// passed by unless they are to be replaced. Each day's modes are committed
// to the history together, so a killed import leaves every day as it was or
// recorded whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "base/activity_log.h"
#include "base/calendar_day.h"
#include "base/executor.h"
#include "store/history_store.h"

namespace hubtally {

struct DayDirectory {
  CalendarDay day;
  std::string path;  // absolute
};

// The day directories under `host_log_dir` (a prefix, relative to the
// working directory unless absolute; empty for the working directory), in
// day order. Entries that name no day as the L mode names it are passed by.
std::vector<DayDirectory> FindDayDirectories(const std::string& host_log_dir);

// The directory FindDayDirectories searches, absolute.
std::string DayDirectoriesRoot(const std::string& host_log_dir);

// Who hears how the import goes.
struct ImportListener {
  std::function<void(int32_t done, int32_t total)> progress;
  std::function<void(const std::string& line)> problem;
};

struct ImportSummary {
  std::string searched;  // the host's log directory, absolute
  int32_t found = 0;
  int32_t recorded = 0;  // days that gained a mode
  int32_t skipped = 0;   // days that held all four modes already
  bool problems = false;
};

// Imports every day directory: the modes the history lacks for it, or all
// four again when `replace`, the days' logs read on `workers`.
// Throws DatabaseError when the history fails, RunError when the scratch
// directories cannot be made.
ImportSummary ImportHistory(HistoryStore& store, const Settings& settings,
                            const std::string& run_dir, bool replace, ActivityLog& log,
                            const ImportListener& listener, Executor& workers);

}  // namespace hubtally
