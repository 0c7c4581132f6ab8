#include "app/history_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>

#include "app/history_import.h"
#include "app/history_recording.h"
#include "base/backup_day.h"
#include "base/number.h"
#include "base/run_error.h"

namespace hubtally {
namespace {

// Progress on a terminal, one line rewritten in place; nothing in cron.
class ImportConsole {
 public:
  ImportConsole() : terminal_(::isatty(STDOUT_FILENO) == 1) {}
  ImportConsole(const ImportConsole&) = delete;
  ImportConsole& operator=(const ImportConsole&) = delete;
  ~ImportConsole() {
    if (shown_) std::cout << std::endl;
  }

  ImportListener Listener(OutputProblems& problems) {
    return {[this](int32_t done, int32_t total) {
              if (!terminal_) return;
              std::cout << "\rhistory import: " << done << " of " << total << " days" << std::flush;
              shown_ = true;
            },
            [this, &problems](const std::string& line) {
              if (shown_) std::cout << std::endl;
              shown_ = false;
              problems.Report(line, " ERROR: " + line);
            }};
  }

 private:
  bool terminal_;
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
    struct stat st {};
    if (::stat(summary.searched.c_str(), &st) != 0) text += ": " + ErrorText(errno);
    problems.Report(text, " ERROR: " + text);
  }
}

}  // namespace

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
  if (arguments[0] == "report") {
    if (arguments.size() > 2) return std::nullopt;
    if (arguments.size() == 2) {
      const std::string& d = arguments[1];
      if (d.size() < 2 || (d[0] != 'D' && d[0] != 'd')) return std::nullopt;
      request.days = ReadWholeNumber(std::string_view(d).substr(1));
      if (request.days < 1) return std::nullopt;
    }
    return request;
  }
  return std::nullopt;
}

void WriteHistoryUsage(std::ostream& out) {
  out << "usage: hubtally history import [--replace]\n"
         "       hubtally history report [D<days>]"
      << std::endl;
}

void RunHistoryCommand(const HistoryRequest& request, const Settings& settings,
                       const std::string& run_dir, const PageTexts& page, ActivityLog& log,
                       OutputProblems& problems, Executor& workers) {
  if (settings.history_path.empty()) {
    throw RunError({"No day history: qvx.ini sets no History="},
                   " ERROR: No day history: qvx.ini sets no History= ");
  }
  const std::string path = HistoryPath(settings, run_dir);
  try {
    HistoryStore store(path, kHistoryBusyTimeout);
    if (request.command == HistoryRequest::Command::kImport) {
      // A page damaged where no day the import would read lies is found
      // before anything is recorded, whether or not any day is left to record.
      store.CheckPages();
      Import(store, request, settings, run_dir, log, problems, workers);
    } else {
      const CalendarDay last = *CalendarDay::FromBackupDay(DayBefore(std::time(nullptr)));
      WriteTrends(store, last, request.days, run_dir, page, problems);
    }
  } catch (const DatabaseError& error) {
    ReportHistoryProblem(problems, settings.history_path, error);
  }
}

}  // namespace hubtally
