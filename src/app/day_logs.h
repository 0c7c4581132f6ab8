// A backup day recorded in the day history from its logs: the one way a day
// is read from a directory of logs, shared by `history import` and by a
// run's L mode.
//
// A day directory holds the logs the L mode moved into it. A log that a
// second backup of the same day moved as NAME.1, NAME.2, ... is another
// piece of NAME. The data modes count the day in a scratch run directory
// beside a scratch host-log directory (both under $TMPDIR), where each log
// is laid out as the host's log directory would hold it: the pieces in
// order, NAME then NAME.1 and so on, each piece's last line ended, so the
// day reads as one backup would have left it. A single piece is linked, not
// copied. Nothing in the day directory or the run directory changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/modes.h"
#include "app/settings.h"
#include "base/activity_log.h"
#include "base/calendar_day.h"
#include "base/executor.h"
#include "store/history_store.h"

namespace hubtally {

// A whole number from 1 written as the L mode writes it (a level of the day
// directory, a piece number): digits, no leading zero, at most `most_digits`
// of them.
std::optional<int32_t> PlainNumber(std::string_view text, size_t most_digits);

// The pieces of one log of a day, in the order they were moved.
struct LogPieces {
  std::string name;                 // NAME, as the host wrote it
  std::vector<std::string> pieces;  // NAME, NAME.1, NAME.2, ... (names or paths)
};

// The logs of the day directory's file names: every NAME ending in ".log"
// and every NAME.n (n from 1, no leading zero) of such a NAME, grouped.
std::vector<LogPieces> GroupLogPieces(const std::vector<std::string>& file_names);

// The logs the day directory `day_dir` holds now, each piece a path. None
// when the directory does not exist.
std::vector<LogPieces> LogsOfDay(const std::string& day_dir);

// The logs `day_dir` will hold once the L mode has moved the logs of the
// host's log directory `host_dir` into it: the day's own pieces, and each
// host log under the name its move will give it (NAME, or the first free of
// NAME.1, NAME.2, ...), each piece the path it has now.
std::vector<LogPieces> LogsOfDayAfterBackup(const std::string& day_dir,
                                            const std::string& host_dir);

// The host's log directory as the L mode enters it: `host_log_dir` of the
// settings (relative to the run directory unless absolute), or the run
// directory itself when it is empty.
std::string HostLogDirectory(const Settings& settings, const std::string& run_dir);

// Fills the empty directory `logs_dir` with the logs, as the host's log
// directory would hold them. Returns 0 or the error number.
int LayOutDayLogs(const std::vector<LogPieces>& logs, const std::string& logs_dir);

// Reads days from their logs with the data modes, into the day history.
class DayLogReader {
 public:
  // Makes the scratch directories, first removing those that a reader
  // killed before it could remove them left. Throws RunError when none can
  // be made. The days' logs are read on `workers`.
  DayLogReader(const Settings& settings, const std::string& run_dir, Executor& workers);
  DayLogReader(const DayLogReader&) = delete;
  DayLogReader& operator=(const DayLogReader&) = delete;
  ~DayLogReader();

  // Counts `logs` with the data modes that make `modes` (run in the order
  // E, N, M, T; the hours are the N mode's) and records each of `modes` in
  // `store` under `day` as its data mode ends, inside the caller's
  // transaction when one is open. A mode the logs stop (a log it cannot go
  // without missing, say) is left unrecorded and the others still run:
  // `problem` hears why, in a line that names the day's directory as
  // `shown_dir`. Returns how many modes were recorded and leaves the
  // working directory in the run directory. Throws DatabaseError.
  int Record(HistoryStore& store, CalendarDay day, const std::vector<LogPieces>& logs,
             const std::vector<HistoryMode>& modes, const std::string& shown_dir,
             const std::function<void(const std::string&)>& problem);

 private:
  class Scratch;
  std::unique_ptr<Scratch> scratch_;
  Settings settings_;  // the host's log directory set to the scratch one
  std::string run_dir_;
  Executor& workers_;
  ActivityLog mode_log_;  // the modes' own lines (millions on a busy day) go nowhere
};

}  // namespace hubtally
