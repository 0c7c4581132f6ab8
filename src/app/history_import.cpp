#include "app/history_import.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>

#include "app/day_logs.h"
#include "app/history_recording.h"
#include "app/modes.h"
#include "base/run_error.h"
#include "base/stop_request.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// The entries of `dir` whose names are plain numbers, as directories.
std::vector<std::pair<int32_t, fs::path>> NumberedDirectories(const fs::path& dir,
                                                              size_t most_digits) {
  std::vector<std::pair<int32_t, fs::path>> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::optional<int32_t> n = PlainNumber(it->path().filename().native(), most_digits);
    if (n && it->is_directory(ec)) out.emplace_back(*n, it->path());
  }
  return out;
}

// The modes the history lacks for the day (all of them when `replace`): a
// day recorded before the hours were gets them, its tallies staying as
// they are.
std::vector<HistoryMode> ModesToRecord(HistoryStore& store, CalendarDay day, bool replace) {
  std::vector<HistoryMode> modes(std::begin(kEveryHistoryMode), std::end(kEveryHistoryMode));
  if (replace) return modes;
  const std::vector<HistoryMode> recorded = store.RecordedModes(day);
  std::erase_if(modes, [&](HistoryMode mode) {
    return std::find(recorded.begin(), recorded.end(), mode) != recorded.end();
  });
  return modes;
}

}  // namespace

std::string DayDirectoriesRoot(const std::string& host_log_dir) {
  std::error_code ec;
  return fs::absolute(host_log_dir.empty() ? "." : host_log_dir, ec).lexically_normal().native();
}

std::vector<DayDirectory> FindDayDirectories(const std::string& host_log_dir) {
  const fs::path root = DayDirectoriesRoot(host_log_dir);
  std::vector<DayDirectory> days;
  if (root.empty()) return days;
  for (const auto& [year, year_dir] : NumberedDirectories(root, 4)) {
    for (const auto& [month, month_dir] : NumberedDirectories(year_dir, 2)) {
      for (const auto& [day, day_dir] : NumberedDirectories(month_dir, 2)) {
        if (auto date = CalendarDay::FromDate(year, month, day)) {
          days.push_back({*date, day_dir.lexically_normal().native()});
        }
      }
    }
  }
  std::sort(days.begin(), days.end(),
            [](const DayDirectory& a, const DayDirectory& b) { return a.day < b.day; });
  return days;
}

ImportSummary ImportHistory(HistoryStore& store, const Settings& settings,
                            const std::string& run_dir, bool replace, ActivityLog& log,
                            const ImportListener& listener, Executor& workers) {
  const std::vector<DayDirectory> days = FindDayDirectories(settings.host_log_dir);
  ImportSummary summary;
  summary.searched = DayDirectoriesRoot(settings.host_log_dir);
  summary.found = static_cast<int32_t>(days.size());
  if (days.empty()) return summary;

  std::optional<DayLogReader> reader;
  try {
    reader.emplace(settings, run_dir, workers);
  } catch (const RunError& error) {
    throw RunError({std::string("History import: ") + error.what()});
  }
  int32_t done = 0;
  for (const DayDirectory& day : days) {
    // A requested stop comes between days (or within a day's modes, whose
    // transaction is then not committed): the days before stay recorded.
    StopIfRequested();
    const std::string shown = settings.host_log_dir + day.day.BackupPath();
    auto problem = [&](const std::string& text) {
      summary.problems = true;
      if (listener.problem) {
        listener.problem("History import: day " + day.day.Text() + " (" + shown + "): " + text);
      }
    };
    const std::vector<HistoryMode> modes = ModesToRecord(store, day.day, replace);
    if (modes.empty()) {
      ++summary.skipped;
    } else {
      // The day's modes are committed together: a killed import leaves each
      // day as it was or recorded whole, and the next import takes it up.
      SqliteTransaction whole_day(store.database());
      const int recorded =
          reader->Record(store, day.day, LogsOfDay(day.path), modes, shown, problem);
      whole_day.Commit();
      if (recorded > 0) {
        ++summary.recorded;
        log.Line(" History import: recorded day ", day.day.Text());
      }
    }
    ++done;
    if (listener.progress) listener.progress(done, summary.found);
  }
  return summary;
}

}  // namespace hubtally
