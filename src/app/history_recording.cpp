/*
 * Carries a mode's outcome into the day history and writes the trends report from it. The mappings
 * between data modes and history modes decide what one run can record, RecordMode picks the
 * matching part of the outcome, and WriteTrends queries the store before handing the report to
 * WriteTrendsFile. Failures to write the report become reported problems, while database errors
 * from the queries pass to the caller.
 */
#include "app/history_recording.h"

#include <span>

#include "base/run_error.h"
#include "report/trends_report.h"

namespace hubtally {
namespace {

// An absent outcome leaves the day untouched. One that is present but has no tallies is still
// passed to the store, as a mode that ran and counted nothing.
template <class Outcome>
void RecordTallies(HistoryStore& store, CalendarDay day, const std::optional<Outcome>& outcome) {
  if (outcome) store.Record(day, std::span(outcome->tallies));
}

}  // namespace

HistoryMode HistoryModeOf(DataMode mode) {
  switch (mode) {
    case DataMode::kEcho:
      return HistoryMode::kEcho;
    case DataMode::kNodes:
      return HistoryMode::kNodes;
    case DataMode::kMailers:
      return HistoryMode::kMailers;
    case DataMode::kAddresses:
      return HistoryMode::kAddresses;
  }
  // Reached only by a value outside the enumerators; leaving out a default case lets the compiler
  // warn when a new one is not handled.
  return HistoryMode::kEcho;
}

std::vector<HistoryMode> HistoryModesOf(DataMode mode) {
  if (mode == DataMode::kNodes) return {HistoryMode::kNodes, HistoryMode::kHours};
  return {HistoryModeOf(mode)};
}

// Not a full inverse of HistoryModeOf: kHours leads to the N mode, which leads back to kNodes.
// HistoryModesOf gives both.
DataMode DataModeOf(HistoryMode mode) {
  switch (mode) {
    case HistoryMode::kEcho:
      return DataMode::kEcho;
    case HistoryMode::kNodes:
    case HistoryMode::kHours:
      return DataMode::kNodes;
    case HistoryMode::kMailers:
      return DataMode::kMailers;
    case HistoryMode::kAddresses:
      return DataMode::kAddresses;
  }
  return DataMode::kEcho;
}

void RecordMode(HistoryStore& store, CalendarDay day, HistoryMode mode, const RunOutcome& outcome) {
  switch (mode) {
    case HistoryMode::kEcho:
      return RecordTallies(store, day, outcome.echo);
    case HistoryMode::kNodes:
      return RecordTallies(store, day, outcome.nodes);
    case HistoryMode::kMailers:
      return RecordTallies(store, day, outcome.mailers);
    case HistoryMode::kAddresses:
      return RecordTallies(store, day, outcome.addresses);
    case HistoryMode::kHours:
      // The hours are a single value beside the tallies, with their own sign of whether they were
      // gathered.
      if (outcome.session_hours) store.Record(day, *outcome.session_hours);
      return;
  }
}

// With run directory /run, "history.db" becomes "/run/history.db". An empty setting stays empty,
// so it cannot turn into the path of the run directory itself.
std::string HistoryPath(const Settings& settings, const std::string& run_dir) {
  const std::string& path = settings.history_path;
  if (path.empty() || path.front() == '/') return path;
  return run_dir + "/" + path;
}

bool WriteTrends(HistoryStore& store, CalendarDay last_day, int32_t days,
                 const std::vector<std::string>& expected_links, const std::string& run_dir,
                 const PageTexts& page, OutputProblems& problems) {
  TrendsReport report = MakeTrendsReport(store, last_day, days);
  report.needs_a_look = ReadNeedsALook(store, last_day, {expected_links, std::nullopt});
  return WriteTrendsFile(report, run_dir, page, problems);
}

// The error's lines are joined into one text: lines "a" and "b" end it with "not written: a: b".
// The same text serves the console and, after " ERROR: ", the log.
bool WriteTrendsFile(const TrendsReport& report, const std::string& run_dir, const PageTexts& page,
                     OutputProblems& problems) {
  try {
    WriteTrendsReportFile(run_dir + "/" + kTrendsReportFile, report, page);
    return true;
  } catch (const RunError& error) {
    std::string text = std::string("Trends report ") + kTrendsReportFile + " not written";
    for (const std::string& line : error.console_lines()) text += ": " + line;
    problems.Report(text, " ERROR: " + text);
    return false;
  }
}

void ReportHistoryProblem(OutputProblems& problems, const std::string& path,
                          const DatabaseError& error) {
  const std::string text = "History database " + path + " " + HistoryProblemText(error);
  problems.Report(text, " ERROR: " + text);
}

}  // namespace hubtally
