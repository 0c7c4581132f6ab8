// The one way a data mode's outcome enters the day history, shared by the
// live run and the import: the mode's tally records (the filler and the
// blank record already left out) replace what the day held for that mode.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "app/modes.h"
#include "app/output_problems.h"
#include "base/calendar_day.h"
#include "report/page.h"
#include "report/trends_report.h"
#include "store/history_store.h"

namespace hubtally {

// How long a run waits for another program's lock on the history.
inline constexpr std::chrono::milliseconds kHistoryBusyTimeout{3000};

// The history's name of a data mode.
HistoryMode HistoryModeOf(DataMode mode);

// What the history records of a data mode: its tallies, and for the N mode
// the sessions by hour too.
std::vector<HistoryMode> HistoryModesOf(DataMode mode);

// The data mode a history mode is read by (the hours by the N mode).
DataMode DataModeOf(HistoryMode mode);

// Every history mode, in the order E, N, M, T, H.
inline constexpr HistoryMode kEveryHistoryMode[] = {HistoryMode::kEcho, HistoryMode::kNodes,
                                                    HistoryMode::kMailers, HistoryMode::kAddresses,
                                                    HistoryMode::kHours};

// Records `mode` of `outcome` under `day`; nothing when the data mode that
// makes it did not run. Throws DatabaseError.
void RecordMode(HistoryStore& store, CalendarDay day, HistoryMode mode, const RunOutcome& outcome);

// The history's path: History= as set, taken relative to the run directory
// unless absolute (the modes change the working directory as they go).
std::string HistoryPath(const Settings& settings, const std::string& run_dir);

// Writes the trends report of the `days` days (the default window for 0)
// ending on `last_day` into `run_dir`, the `expected_links` checked against
// the history's node tally of `last_day`; a report that cannot be written
// goes to `problems`. Whether it was written. Throws DatabaseError when the
// history fails.
bool WriteTrends(HistoryStore& store, CalendarDay last_day, int32_t days,
                 const std::vector<std::string>& expected_links, const std::string& run_dir,
                 const PageTexts& page, OutputProblems& problems);

// Writes `report` as the trends report into `run_dir`; as WriteTrends.
bool WriteTrendsFile(const TrendsReport& report, const std::string& run_dir, const PageTexts& page,
                     OutputProblems& problems);

// The console line and activity-log text of a history that failed; `path`
// as the sysop set it.
void ReportHistoryProblem(OutputProblems& problems, const std::string& path,
                          const DatabaseError& error);

}  // namespace hubtally
