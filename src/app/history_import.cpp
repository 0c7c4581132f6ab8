#include "app/history_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <span>

#include "app/command_line.h"
#include "app/history_recording.h"
#include "app/modes.h"
#include "base/file_system.h"
#include "base/program_identity.h"
#include "base/run_error.h"
#include "base/stop_request.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogSuffix = ".log";

// A whole number from 1 written as the L mode writes it: digits, no leading
// zero, at most `most_digits` of them.
std::optional<int32_t> PlainNumber(std::string_view text, size_t most_digits) {
  if (text.empty() || text.size() > most_digits || text[0] == '0') return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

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

// The entries of `dir` that are regular files (through links), by name.
std::vector<std::string> RegularFiles(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) out.push_back(it->path().filename().native());
  }
  return out;
}

int WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// Appends the regular file `path` to `out`, its last line ended.
int AppendPiece(int out, const std::string& path, std::vector<char>& buffer) {
  int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errno;
  struct stat st {};
  int error = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  char last = '\n';
  while (error == 0) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    last = buffer[static_cast<size_t>(n) - 1];
    error = WriteAll(out, buffer.data(), static_cast<size_t>(n));
  }
  ::close(in);
  if (error == 0 && last != '\n' && last != '\r') error = WriteAll(out, "\n", 1);
  return error;
}

// One scratch file holding every piece in order.
int JoinPieces(const std::string& day_dir, const LogPieces& log, const std::string& target) {
  int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return errno;
  std::vector<char> buffer(size_t{1} << 16);
  int error = 0;
  for (const std::string& piece : log.pieces) {
    error = AppendPiece(out, day_dir + "/" + piece, buffer);
    if (error != 0) break;
  }
  if (::close(out) != 0 && error == 0) error = errno;
  return error;
}

// A scratch run directory and host-log directory for one day at a time,
// removed with everything in them at the end.
class Scratch {
 public:
  Scratch() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "hubtally-import-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw RunError({"History import: no scratch directory could be made in " +
                      fs::temp_directory_path(ec).native() + ": " + ErrorText(errno)});
    }
    root_ = pattern;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Empties both directories for the next day. Returns 0 or the error number.
  int Renew() {
    std::error_code ec;
    fs::remove_all(run(), ec);
    fs::remove_all(logs(), ec);
    if (!fs::create_directory(run(), ec) || !fs::create_directory(logs(), ec)) {
      return ec ? ec.value() : EEXIST;
    }
    return 0;
  }
  std::string run() const { return root_ + "/run"; }
  std::string logs() const { return root_ + "/logs"; }

 private:
  std::string root_;
};

// The first log the mode cannot go without that the day lacks, or nothing.
std::optional<std::string_view> MissingLog(DataMode mode, const std::string& logs_dir) {
  static constexpr std::string_view kNodeLogs[] = {"mutil.log", "mis.log", "fidopoll.log"};
  std::span<const std::string_view> needed(kNodeLogs);
  if (mode == DataMode::kEcho) needed = needed.subspan(0, 1);
  if (mode == DataMode::kMailers || mode == DataMode::kAddresses) needed = needed.subspan(1, 1);
  for (std::string_view name : needed) {
    if (!PathExists(logs_dir + "/" + std::string(name))) return name;
  }
  return std::nullopt;
}

const char* ModeName(DataMode mode) {
  switch (mode) {
    case DataMode::kEcho:
      return "E";
    case DataMode::kNodes:
      return "N";
    case DataMode::kMailers:
      return "M";
    case DataMode::kAddresses:
      return "T";
  }
  return "?";
}

// An error's console lines as one line, the scratch directory's name
// replaced by the day directory's.
std::string OneLine(const RunError& error, const std::string& scratch_logs,
                    const std::string& day_dir) {
  std::string text;
  for (const std::string& line : error.console_lines()) {
    if (!text.empty()) text += ": ";
    text += line;
  }
  for (size_t at = 0; (at = text.find(scratch_logs, at)) != std::string::npos;) {
    text.replace(at, scratch_logs.size(), day_dir);
    at += day_dir.size();
  }
  return text;
}

}  // namespace

std::vector<DayDirectory> FindDayDirectories(const std::string& host_log_dir) {
  std::error_code ec;
  fs::path root = fs::absolute(host_log_dir.empty() ? "." : host_log_dir, ec);
  std::vector<DayDirectory> days;
  if (ec) return days;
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

std::vector<LogPieces> GroupLogPieces(const std::vector<std::string>& file_names) {
  std::map<std::string, std::map<int32_t, std::string>> logs;  // name, piece number, file
  for (const std::string& file : file_names) {
    std::string_view name = file;
    int32_t piece = 0;
    if (!name.ends_with(kLogSuffix)) {
      size_t dot = name.rfind('.');
      if (dot == std::string_view::npos) continue;
      std::optional<int32_t> n = PlainNumber(name.substr(dot + 1), 9);
      name = name.substr(0, dot);
      if (!n || !name.ends_with(kLogSuffix)) continue;
      piece = *n;
    }
    logs[std::string(name)][piece] = file;
  }
  std::vector<LogPieces> out;
  for (auto& [name, pieces] : logs) {
    LogPieces log{name, {}};
    for (auto& [n, file] : pieces) log.pieces.push_back(std::move(file));
    out.push_back(std::move(log));
  }
  return out;
}

int LayOutDayLogs(const std::string& day_dir, const std::string& logs_dir) {
  for (const LogPieces& log : GroupLogPieces(RegularFiles(day_dir))) {
    const std::string target = logs_dir + "/" + log.name;
    int error = 0;
    if (log.pieces.size() == 1) {
      const std::string source = day_dir + "/" + log.pieces.front();
      error = ::symlink(source.c_str(), target.c_str()) == 0 ? 0 : errno;
    } else {
      error = JoinPieces(day_dir, log, target);
    }
    if (error != 0) return error;
  }
  return 0;
}

ImportSummary ImportHistory(HistoryStore& store, const Settings& settings,
                            const std::string& run_dir, bool replace, ActivityLog& log,
                            const ImportListener& listener) {
  const std::vector<DayDirectory> days = FindDayDirectories(settings.host_log_dir);
  ImportSummary summary;
  summary.found = static_cast<int32_t>(days.size());
  if (days.empty()) return summary;

  Scratch scratch;
  Settings day_settings = settings;
  day_settings.host_log_dir = scratch.logs() + "/";
  Options options;
  ReadCommandLine({"E1", "N", "M", "T"}, options);
  const PageTexts page{settings.board_name, ThisProgram()};
  // The modes' own lines (millions on a busy day) go nowhere.
  ActivityLog mode_log;
  if (int error = mode_log.Open("/dev/null"); error != 0) throw FileError(error, "/dev/null");
  const std::string scratch_run = scratch.run();
  const RunContext run{day_settings, options, page, scratch_run, mode_log};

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
    if (!replace && !store.RecordedModes(day.day).empty()) {
      ++summary.skipped;
    } else if (int error = scratch.Renew(); error != 0) {
      problem("no scratch directory: " + ErrorText(error));
    } else if (error = LayOutDayLogs(day.path, scratch.logs()); error != 0) {
      problem("its logs could not be laid out: " + ErrorText(error));
    } else {
      bool recorded = false;
      ModeHooks hooks{[&](DataMode mode, const RunOutcome& outcome) {
                        RecordMode(store, day.day, mode, outcome);
                        recorded = true;
                      },
                      [&](DataMode mode, const RunError& stop) {
                        const std::string not_recorded =
                            std::string("the ") + ModeName(mode) + " mode was not recorded";
                        if (auto missing = MissingLog(mode, scratch.logs())) {
                          problem("no " + std::string(*missing) + ": " + not_recorded);
                        } else {
                          problem(not_recorded + ": " + OneLine(stop, scratch.logs(), shown));
                        }
                      }};
      RunOutcome outcome;
      // The day's modes are committed together: a killed import leaves each
      // day recorded whole or not at all, and the next import takes it up.
      SqliteTransaction whole_day(store.database());
      EnterDirectory(scratch_run);
      RunDataModes(run, outcome, hooks);
      EnterDirectory(run_dir);
      whole_day.Commit();
      if (recorded) {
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
