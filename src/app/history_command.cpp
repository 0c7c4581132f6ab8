/*
 * Runs the `history` subcommands: import, report, show node and show echo. ReadHistoryCommandLine
 * turns the words into a HistoryRequest, or into nothing when they do not form a valid command.
 * RunHistoryCommand then opens the history in the way the command needs and hands it to Import,
 * WriteTrends or ShowOneName. Troubles met on the way go to the shared OutputProblems, while a
 * missing History setting is thrown as a RunError before any store is opened.
 */
#include "app/history_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>
#include <sstream>

#include "app/history_import.h"
#include "app/history_recording.h"
#include "app/standard_output.h"
#include "base/backup_day.h"
#include "base/number.h"
#include "base/run_error.h"
#include "base/text_field.h"
#include "report/history_view.h"
#include "report/trends_report.h"
#include "store/echo_store.h"
#include "store/name_history.h"

namespace hubtally {
namespace {

// Progress on a terminal, one line rewritten in place; nothing in cron.
class ImportConsole {
 public:
  ImportConsole() : terminal_(::isatty(STDOUT_FILENO) == 1) {}
  ImportConsole(const ImportConsole&) = delete;
  ImportConsole& operator=(const ImportConsole&) = delete;
  // Ends a progress line still open, so that whatever is printed next starts on a line of its own.
  ~ImportConsole() {
    if (shown_) std::cout << std::endl;
  }

  // The callbacks hold this console and `problems` by reference, so both must outlive the import
  // that uses them.
  ImportListener Listener(OutputProblems& problems) {
    return {[this](int32_t done, int32_t total) {
              if (!terminal_) return;
              std::cout << "\rhistory import: " << done << " of " << total << " days" << std::flush;
              shown_ = true;
            },
            [this, &problems](const std::string& line) {
              // The open progress line is ended first, or the problem would be printed onto its
              // end. Clearing shown_ keeps the destructor from adding an empty line.
              if (shown_) std::cout << std::endl;
              shown_ = false;
              problems.Report(line, " ERROR: " + line);
            }};
  }

 private:
  bool terminal_;
  // True while the cursor stands at the end of a progress line; it stays false when the output is
  // no terminal.
  bool shown_ = false;
};

void Import(HistoryStore& store, const HistoryRequest& request, const Settings& settings,
            const std::string& run_dir, ActivityLog& log, OutputProblems& problems,
            Executor& workers) {
  log.SectionStart(
      " History import from the day directories under " +
      (settings.host_log_dir.empty() ? std::string("the run directory") : settings.host_log_dir));
  ImportSummary summary;
  {
    // The console lives only in this block, so its progress line is ended before the summary is
    // logged and any problem below is reported.
    ImportConsole console;
    summary = ImportHistory(store, settings, run_dir, request.replace, log,
                            console.Listener(problems), workers);
  }
  log.Line(" History import: days found " + std::to_string(summary.found) + ", recorded " +
           std::to_string(summary.recorded) + ", already recorded " +
           std::to_string(summary.skipped));
  // OrvaneLogs= naming the wrong directory, most likely: cron should hear of it.
  if (summary.found == 0) {
    std::string text =
        "History import: no day directory (YEAR/MONTH/DAY) under " + summary.searched;
    // Tells the two cases apart: a path that cannot be reached gets the system's error added, and
    // one that exists but holds no day directories does not.
    struct stat st {};
    if (::stat(summary.searched.c_str(), &st) != 0) text += ": " + ErrorText(errno);
    problems.Report(text, " ERROR: " + text);
  }
}

// The backup day of a history command run now: yesterday by the local
// calendar, as a normal run's.
CalendarDay BackupDayOfNow() { return *CalendarDay::FromBackupDay(DayBefore(std::time(nullptr))); }

// Reads "D<days>" into `days`; false when it is none.
bool ReadDayCount(const std::string& d, int32_t& days) {
  // The length test also keeps d[0] from being read in an empty word; "D" alone is refused.
  if (d.size() < 2 || (d[0] != 'D' && d[0] != 'd')) return false;
  days = ReadWholeNumber(std::string_view(d).substr(1));
  // `days` has already been overwritten when this is false, so callers must drop the request, as
  // ReadHistoryCommandLine does.
  return days >= 1;
}

void ReportShowProblem(OutputProblems& problems, const std::string& text) {
  problems.Report(text, " ERROR: " + text);
}

// Prints one node's or echo's days over the `request.days` days (90 without
// D<days>, and past ten years) ending on the backup day.
void ShowOneName(HistoryStore& store, const HistoryRequest& request, OutputProblems& problems,
                 std::ostream& out) {
  int32_t days = request.days;
  // A count out of range falls back to the default rather than being cut to the nearest limit.
  if (days < 1 || days > kLongestTrendDays) days = kDefaultShowDays;
  const CalendarDay last = BackupDayOfNow();
  // Both ends are included, hence 1 - days: with 7 days ending on the 14th, the range starts 6
  // days earlier, on the 8th.
  const DayRange range{last.Plus(1 - days), last};
  // Stays empty when the name is not found, which is how the check after both branches knows to
  // report it.
  std::string text;
  std::string_view what;
  if (request.command == HistoryRequest::Command::kShowNode) {
    what = "node";
    if (std::optional<NodeHistory> node = ReadNodeHistory(store, request.name, range)) {
      // The number of days on which this mode was recorded goes along with the node's own history;
      // the echo branch does the same for its mode.
      text = NodeHistoryView(*node, range, RecordedDays(store, HistoryMode::kNodes, range).size());
    }
  } else {
    what = "echo";
    // Echo names are kept as the echomail tally keeps them: upper case, cut.
    const std::string echo = ToUpperAscii(std::string_view(request.name).substr(0, kEchoNameWidth));
    if (std::optional<EchoHistory> history = ReadEchoHistory(store, echo, range)) {
      text =
          EchoHistoryView(*history, range, RecordedDays(store, HistoryMode::kEcho, range).size());
    }
  }
  if (text.empty()) {
    // Shows the name as it was typed, not the upper-case form used to look up an echo.
    ReportShowProblem(problems, "No " + std::string(what) + " " + TerminalText(request.name) +
                                    " in the day history");
    return;
  }
  out << text;
  std::ostringstream failure;
  // Buffered output may fail only when it is flushed, on a full disk for example, so success is
  // judged here and not at the write above.
  if (!FlushStandardOutput(out, failure)) {
    // The message is collected in a string and stripped of its final newlines, so that it can be
    // reported like the other problems.
    std::string line = failure.str();
    while (!line.empty() && line.back() == '\n') line.pop_back();
    ReportShowProblem(problems, line);
  }
}

}  // namespace

// Subcommand words must match exactly, in lower case. An unknown word, a surplus argument or a bad
// day count rejects the whole line instead of being ignored.
std::optional<HistoryRequest> ReadHistoryCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  HistoryRequest request;
  if (arguments[0] == "import") {
    request.command = HistoryRequest::Command::kImport;
    for (size_t i = 1; i < arguments.size(); ++i) {
      if (arguments[i] != "--replace") return std::nullopt;
      request.replace = true;
    }
    return request;
  }
  // Leaves `command` at its default; RunHistoryCommand treats a request that is neither import nor
  // show as the report.
  if (arguments[0] == "report") {
    if (arguments.size() > 2) return std::nullopt;
    if (arguments.size() == 2 && !ReadDayCount(arguments[1], request.days)) return std::nullopt;
    return request;
  }
  if (arguments[0] == "show") {
    // The size tests come first because arguments[2] exists only from three words on.
    if (arguments.size() < 3 || arguments.size() > 4 || arguments[2].empty()) return std::nullopt;
    if (arguments[1] == "node") {
      request.command = HistoryRequest::Command::kShowNode;
    } else if (arguments[1] == "echo") {
      request.command = HistoryRequest::Command::kShowEcho;
    } else {
      return std::nullopt;
    }
    request.name = arguments[2];
    if (arguments.size() == 4 && !ReadDayCount(arguments[3], request.days)) return std::nullopt;
    return request;
  }
  return std::nullopt;
}

void WriteHistoryUsage(std::ostream& out) {
  out << "usage: hubtally history import [--replace]\n"
         "       hubtally history report [D<days>]\n"
         "       hubtally history show node ADDRESS [D<days>]\n"
         "       hubtally history show echo NAME [D<days>]"
      << std::endl;
}

void RunHistoryCommand(const HistoryRequest& request, const Settings& settings,
                       const std::string& run_dir, const PageTexts& page, ActivityLog& log,
                       OutputProblems& problems, Executor& workers, std::ostream& out) {
  if (settings.history_path.empty()) {
    throw RunError({"No day history: qvx.ini sets no History="},
                   " ERROR: No day history: qvx.ini sets no History= ");
  }
  // The try block below also covers opening the store, so a history that cannot be opened is
  // reported like one that fails later.
  const std::string path = HistoryPath(settings, run_dir);
  try {
    if (request.command == HistoryRequest::Command::kShowNode ||
        request.command == HistoryRequest::Command::kShowEcho) {
      // Read only: a history that is not there is not made.
      HistoryStore store = HistoryStore::ForReading(path, kHistoryBusyTimeout);
      ShowOneName(store, request, problems, out);
      return;
    }
    // Reached only by import and report, since the show commands have returned by now.
    HistoryStore store(path, kHistoryBusyTimeout);
    if (request.command == HistoryRequest::Command::kImport) {
      // A page damaged where no day the import would read lies is found
      // before anything is recorded, whether or not any day is left to record.
      store.CheckPages();
      Import(store, request, settings, run_dir, log, problems, workers);
    } else {
      // The day count goes on as it was read; the fallback in ShowOneName is not applied here.
      WriteTrends(store, BackupDayOfNow(), request.days, settings.expected_links, run_dir, page,
                  problems);
    }
  } catch (const DatabaseError& error) {
    // Only database errors end here, reported under the path as the settings give it; other
    // exceptions go on to the caller.
    ReportHistoryProblem(problems, settings.history_path, error);
  }
}

}  // namespace hubtally
