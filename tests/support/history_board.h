// Helpers for end-to-end tests of the day history: a busy board whose logs
// sit in backup day directories, and the history or the tally files of a
// run written out as comparable rows.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace hubtally {

// The busy hub conformance board unpacked into `dir`, with History= set.
// Its host logs stay in orvane/logs/ until moved with MoveLogsToDay.
void MakeHistoryBoard(const TempDir& dir);

// Moves the host logs of a history board into the day directory `day`
// ("2026/12/10") under orvane/logs/.
void MoveLogsToDay(const TempDir& dir, const std::string& day);

// Every row of the four day tables of the history at `path`, one text per
// row ("echo_day|2026-12-10|NAME|fidonet|1|2|3"), texts in C escapes, in a
// fixed order; and the recorded_day rows of those four without their moment. A history
// without its schema yet gets it.
std::vector<std::string> HistoryRows(const std::string& path);

// The hours the history at `path` holds, "DAY|HOUR|ANSWERED|POLLED" in day
// and hour order ("-" for the row of unstamped sessions), then a
// "DAY|H|ROWS" for each day whose hours are recorded.
std::vector<std::string> HourRows(const std::string& path);

// The rows the tally files of the run directory `dir` make for `day`, in the
// same form: what a recording of that run must hold.
std::vector<std::string> TallyRows(const std::string& dir, const std::string& day);

}  // namespace hubtally
