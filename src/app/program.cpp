#include "app/program.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <iostream>
#include <new>
#include <optional>

#include "app/command_line.h"
#include "app/history_command.h"
#include "app/info_options.h"
#include "app/live_history.h"
#include "app/modes.h"
#include "app/output_problems.h"
#include "app/publish_outputs.h"
#include "app/report_posting.h"
#include "app/run_lock.h"
#include "app/settings.h"
#include "app/standard_output.h"
#include "base/activity_log.h"
#include "base/backup_day.h"
#include "base/calendar_day.h"
#include "base/executor.h"
#include "base/file_system.h"
#include "base/program_identity.h"
#include "base/run_error.h"
#include "base/stop_request.h"

namespace hubtally {
namespace {

constexpr const char* kActivityLogName = "hubtally.log";
// Where the activity log goes after the help screen or an error stop.
constexpr const char* kStoppedLogTarget = "logs/hubtally.log";

// The run as it starts: what it was called with and where.
struct Start {
  std::string program_path;  // argv[0], as invoked
  std::vector<std::string> arguments;
  std::string run_dir;
  ProgramIdentity program = ThisProgram();
  std::optional<HistoryRequest> history;  // a history command, instead of the modes
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// The last output of a run, written at its end whichever way it ends: the
// metrics file, told whether the run is to end with exit status 0.
using FinalOutput = std::function<void(bool success)>;

// Closes the activity log. A write to it that failed during the run (a full
// disk) is an unexpected input/output error: its two console lines are
// written and false is returned, so that the run ends as an error stop.
bool CloseLog(ActivityLog& log) {
  int error = log.Close();
  if (error == 0) return true;
  std::cerr << FileHandlingErrorLine(ErrorText(error)) << '\n' << kActivityLogName << std::endl;
  return false;
}

// Renames the closed activity log to `target`; a failed rename leaves it in
// the run directory for the next run to append to.
void MoveLog(const std::string& target) { std::rename(kActivityLogName, target.c_str()); }

// Back to the run directory at the end; nothing better can be done when it
// fails than to stay put.
void ReturnToRunDirectory(const Start& start) { ChangeDirectory(start.run_dir); }

// The orderly stop on error: its console lines, its activity-log text if
// any, the final output, the log moved to logs/, the error's exit status
// (1, or 128 + the signal's number for a requested stop).
int ErrorStop(const Start& start, ActivityLog& log, const RunError& error,
              const FinalOutput& final_output = {}) {
  for (const std::string& line : error.console_lines()) std::cerr << line << std::endl;
  if (!error.log_text().empty()) log.SectionStart(error.log_text());
  if (final_output) final_output(false);
  ReturnToRunDirectory(start);
  CloseLog(log);
  MoveLog(kStoppedLogTarget);
  return error.exit_status();
}

int HelpEnd(const Start& start, ActivityLog& log) {
  WriteHelpScreen(start.program, std::cout);
  bool shown = FlushStandardOutput(std::cout, std::cerr);
  log.Line(" Program run and displayed Help file!");
  bool written = CloseLog(log);
  ReturnToRunDirectory(start);
  MoveLog(kStoppedLogTarget);
  return written && shown ? 0 : 1;
}

// The normal end. When an output beyond the reports failed, the run still
// ends here, but with exit status 1 and without the completion line. The
// history commands, meant for cron too, print no completion line.
int NormalEnd(const Start& start, ActivityLog& log, const Settings& settings,
              const OutputProblems& problems, const FinalOutput& final_output = {},
              bool completion_line = true) {
  ReturnToRunDirectory(start);
  if (final_output) final_output(!problems.any());
  log.Line(" Completed All Processes");
  if (!CloseLog(log)) {
    MoveLog(kStoppedLogTarget);  // as an error stop leaves it
    return 1;
  }
  MoveLog(settings.activity_log_dir + kActivityLogName);
  if (problems.any()) return 1;
  if (!completion_line) return 0;
  std::cout << kProductName << ' ' << start.program.version << ' ' << start.program.platform
            << " completed all tasks\n";
  return FlushStandardOutput(std::cout, std::cerr) ? 0 : 1;
}

void WriteLogHeader(ActivityLog& log, const Start& start) {
  log.WriteSeparator();
  log.WriteTimeStamp();
  log.Write(" ");
  log.Write(kProductName);
  log.Write(" ");
  log.Write(start.program.version);
  log.Write("\n");
  log.WriteTimeStamp();
  log.Write(" ");
  log.Write(start.program_path);
  log.Write(" ");
  for (const std::string& arg : start.arguments) {
    log.Write(arg);
    log.Write(" ");
  }
  log.Write("\n");
}

// An exception that is no RunError (memory exhausted by a line of gigabytes,
// for one) is an unexpected error all the same.
RunError Unexpected(const std::exception& e) {
  std::string reason =
      dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? ErrorText(ENOMEM) : e.what();
  return RunError({FileHandlingErrorLine(reason)});
}

int StartAndRun(Start& start, ActivityLog& log) {
  const Settings settings = ReadSettings();
  start.run_dir = CurrentDirectory();
  if (int error = log.Open(kActivityLogName); error != 0) {
    std::cerr << "Could not open activity log " << kActivityLogName << ": " << ErrorText(error)
              << std::endl;
    return 1;
  }
  WriteLogHeader(log, start);
  // The one executor of the run: every reading on other cores goes through it.
  Executor workers(ThreadsOfRun(settings));
  if (start.history) {
    const PageTexts page{settings.board_name, start.program};
    OutputProblems problems(log);
    try {
      StopIfRequested();
      RunHistoryCommand(*start.history, settings, start.run_dir, page, log, problems, workers,
                        std::cout);
    } catch (const RunError& error) {
      return ErrorStop(start, log, error);
    }
    return NormalEnd(start, log, settings, problems, {}, false);
  }
  Options options;
  if (ReadCommandLine(start.arguments, options) == CommandLine::kHelp) {
    StopIfRequested();
    return HelpEnd(start, log);
  }

  const BackupDay backup_day = DayBefore(std::time(nullptr));
  const PageTexts page{settings.board_name, start.program};
  const RunContext run{settings, options, page, start.run_dir, log};
  RunOutcome outcome;
  OutputProblems problems(log);
  LiveHistory history(settings, start.run_dir, *CalendarDay::FromBackupDay(backup_day), problems,
                      workers);
  ModeHooks hooks;
  if (history.enabled()) {
    hooks.done = [&history](DataMode, const RunOutcome&) { history.ModeDone(); };
    history.ReadPastAhead(options.day_count, !settings.web_page_path.empty());
  }
  // A run of no data mode (a typo, D alone, L alone) leaves every output
  // beyond the reports as the last run of the modes left it, the metrics
  // file included.
  const bool data_modes = options.echo || options.nodes || options.mailers || options.addresses;
  // The page shows the day history's last days when one is kept, and links
  // the pages of its nodes and echoes.
  std::optional<PageHistory> page_history;
  std::optional<NameHistories> name_days;
  FinalOutput metrics;
  if (data_modes) {
    metrics = [&](bool success) {
      // The quiet hours as the trends report found them, with a history.
      std::optional<int32_t> quiet_hours;
      if (const NeedsALook* look = history.needs_a_look()) {
        quiet_hours = look->quiet_hour_count();
      }
      PublishMetrics(settings, start.run_dir, outcome, {success, start.started, quiet_hours},
                     problems);
    };
  }
  try {
    // A requested stop is seen between the steps (and within them, as the
    // logs are read and moved).
    StopIfRequested();
    RunDataModes(run, workers, outcome, hooks);
    // The backup day goes into the history only with the L mode, whose
    // moves make its day directory whole; committed once they are done, it
    // is read by the trends report and the page before them.
    if (history.enabled()) {
      if (options.backup) {
        history.RecordBackupDay(run, outcome);
      } else {
        history.SayNotRecorded(log);
      }
    }
    // The outputs beyond the reports come here, after the data modes and
    // before the backup moves the logs away; each reports its own failure
    // to `problems` and the run goes on.
    StopIfRequested();
    if (data_modes) {
      std::vector<WrittenReport> written = ReportsOfThisRun(outcome);
      const LinkCheck links = LinkCheckOfRun(settings, outcome);
      if (history.enabled()) {
        if (history.WriteTrendsReport(page, options.day_count, links)) {
          written.push_back(TrendsReportWritten(history.day()));
        }
        if (!settings.web_page_path.empty()) {
          page_history = history.PageDays(options.day_count, links);
          name_days = history.NamePageDays();
        }
      }
      // What needs a look: the history's findings, or without one the
      // expected links the run's node tally did not see.
      const NeedsALook* look = history.needs_a_look();
      const NeedsALook links_alone = LinksNeedingALook(links);
      if (look == nullptr) look = &links_alone;
      StopIfRequested();
      PublishWebPage(run, outcome, page_history ? &*page_history : nullptr, look,
                     name_days ? &*name_days : nullptr, workers, problems);
      StopIfRequested();
      PostReports(run, written, history.day(), problems);
    }
    StopIfRequested();
    if (options.backup) {
      BackupMode(run, backup_day);
      history.CommitBackupDay(log);
    }
  } catch (const RunError& error) {
    return ErrorStop(start, log, error, metrics);
  } catch (const std::exception& e) {
    return ErrorStop(start, log, Unexpected(e), metrics);
  }
  return NormalEnd(start, log, settings, problems, metrics);
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv) {
  // --help and --version touch nothing, the run directory's lock included.
  if (argv.size() > 1) {
    const std::vector<std::string> arguments(argv.begin() + 1, argv.end());
    if (std::optional<int> status =
            AnswerInfoOption(arguments, ThisProgram(), std::cout, std::cerr)) {
      return *status;
    }
  }
  // A history command line that means nothing stops here, touching nothing.
  std::optional<HistoryRequest> history;
  if (argv.size() > 1 && argv[1] == kHistoryCommandWord) {
    history = ReadHistoryCommandLine({argv.begin() + 2, argv.end()});
    if (!history) {
      WriteHistoryUsage(std::cerr);
      return 2;
    }
  }
  // From here SIGTERM, SIGINT and SIGHUP ask for an orderly stop; the help
  // options and a history command line that means nothing end before.
  StopSignals signals;
  // One run at a time: a second run stops here, before it reads or writes
  // anything. The lock is held until the process ends, past the activity
  // log's last move.
  RunDirectoryLock lock;
  if (lock.Take(CurrentDirectory()) == RunDirectoryLock::Outcome::kBusy) {
    std::cerr << lock.BusyText() << std::endl;
    return 1;
  }
  Start start;
  start.history = history;
  if (!argv.empty()) start.program_path = argv[0];
  if (argv.size() > 1) start.arguments.assign(argv.begin() + 1, argv.end());
  ActivityLog log;
  try {
    return StartAndRun(start, log);
  } catch (const RunError& error) {
    if (log.is_open()) return ErrorStop(start, log, error);
    for (const std::string& line : error.console_lines()) std::cerr << line << std::endl;
    return error.exit_status();
  } catch (const std::exception& e) {
    RunError error = Unexpected(e);
    if (log.is_open()) return ErrorStop(start, log, error);
    for (const std::string& line : error.console_lines()) std::cerr << line << std::endl;
    return 1;
  }
}

}  // namespace hubtally
