// `hubtally history import`: the day directories the L mode left under the
// host's log directory (YEAR/MONTH/DAY, numbers without leading zeros), each
// recorded in the day history exactly as a run of "E1 N M T" would have left
// its four tally files had that directory's logs been the host's logs.
//
// The modes themselves do the counting, in a scratch run directory beside a
// scratch host-log directory (both under $TMPDIR): nothing in the day
// directories or the run directory changes. A log that a second backup of
// the same day moved as NAME.1, NAME.2, ... is another piece of NAME: the
// scratch NAME holds the pieces in order, NAME then NAME.1 and so on, each
// piece's last line ended, so the day reads as one backup would have left it.
// A single piece is linked, not copied. Each day's modes are committed to
// the history together, so a day is recorded whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "base/activity_log.h"
#include "base/calendar_day.h"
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

// The pieces of one host log in a day directory, in the order they were moved.
struct LogPieces {
  std::string name;                 // NAME, as the host wrote it
  std::vector<std::string> pieces;  // file names: NAME, NAME.1, NAME.2, ...
};

// The logs of the day directory's file names: every NAME ending in ".log"
// and every NAME.n (n from 1, no leading zero) of such a NAME, grouped.
std::vector<LogPieces> GroupLogPieces(const std::vector<std::string>& file_names);

// Fills the empty directory `logs_dir` with the day's logs, as the host's
// log directory would hold them. Returns 0 or the error number.
int LayOutDayLogs(const std::string& day_dir, const std::string& logs_dir);

// Who hears how the import goes.
struct ImportListener {
  std::function<void(int32_t done, int32_t total)> progress;
  std::function<void(const std::string& line)> problem;
};

struct ImportSummary {
  int32_t found = 0;
  int32_t recorded = 0;
  int32_t skipped = 0;  // already recorded
  bool problems = false;
};

// Imports every day directory (the recorded ones again when `replace`).
// Throws DatabaseError when the history fails, RunError when the scratch
// directories cannot be made.
ImportSummary ImportHistory(HistoryStore& store, const Settings& settings,
                            const std::string& run_dir, bool replace, ActivityLog& log,
                            const ImportListener& listener);

}  // namespace hubtally
