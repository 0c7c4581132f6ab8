#include "app/day_logs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "app/history_recording.h"
#include "app/host_logs.h"
#include "backup/backup.h"
#include "base/file_system.h"
#include "base/program_identity.h"
#include "base/run_error.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogSuffix = ".log";
// The scratch directories under $TMPDIR: this, then mkdtemp's six characters.
constexpr std::string_view kScratchPrefix = "hubtally-import-";

// The names of the entries of `dir`, of any kind; none when it cannot be read.
std::vector<std::string> EntryNames(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    out.push_back(it->path().filename().native());
  }
  return out;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);  // through links
}

// The logs of `files` (name in the day directory, path it is read from).
std::vector<LogPieces> LogsOf(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const auto& [name, path] : files) names.push_back(name);
  std::vector<LogPieces> logs = GroupLogPieces(names);
  for (LogPieces& log : logs) {
    for (std::string& piece : log.pieces) piece = files.at(piece);
  }
  return logs;
}

// The regular files among the entries `names` of `dir`, by name, with their paths.
std::map<std::string, std::string> RegularFiles(const std::string& dir,
                                                const std::vector<std::string>& names) {
  std::map<std::string, std::string> files;
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    if (IsRegularFile(path)) files[name] = path;
  }
  return files;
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
int JoinPieces(const LogPieces& log, const std::string& target) {
  int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return errno;
  std::vector<char> buffer(size_t{1} << 16);
  int error = 0;
  for (const std::string& piece : log.pieces) {
    error = AppendPiece(out, piece, buffer);
    if (error != 0) break;
  }
  if (::close(out) != 0 && error == 0) error = errno;
  return error;
}

// A directory opened itself, never through a link.
int OpenDirectory(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether the open directory `fd` is still the one named `path`.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Removes the scratch directories under `tmp` that no reader holds. A
// reader holds its own with a lock (flock) on the directory for as long as
// it lives; a lock taken here shows its reader gone (a kill, a power cut),
// and is held while the directory is removed, so a reader making a
// directory of that name in the meantime sees it taken and makes another.
// Only this user's own directories are looked at.
void RemoveAbandonedScratch(const fs::path& tmp) {
  for (const std::string& name : EntryNames(tmp.native())) {
    if (!name.starts_with(kScratchPrefix) || name.size() != kScratchPrefix.size() + 6) continue;
    const std::string path = (tmp / name).native();
    int fd = OpenDirectory(path);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(fd, path)) {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
    ::close(fd);
  }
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

std::optional<int32_t> PlainNumber(std::string_view text, size_t most_digits) {
  if (text.empty() || text.size() > most_digits || text[0] == '0') return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A scratch run directory and host-log directory for one day at a time,
// removed with everything in them at the end; locked while they live.
class DayLogReader::Scratch {
 public:
  Scratch() {
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    RemoveAbandonedScratch(tmp);
    int error = 0;
    // A directory a cleaner locked first is left to it; another is made.
    for (int attempt = 0; attempt < 8 && root_.empty(); ++attempt) {
      std::string pattern = (tmp / (std::string(kScratchPrefix) + "XXXXXX")).native();
      if (::mkdtemp(pattern.data()) == nullptr) {
        error = errno;
        break;
      }
      int fd = OpenDirectory(pattern);
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, pattern)) {
        root_ = pattern;
        lock_ = fd;
      } else {
        error = fd < 0 ? errno : EBUSY;
        if (fd >= 0) ::close(fd);
      }
    }
    if (root_.empty()) {
      throw RunError(
          {"no scratch directory could be made in " + tmp.native() + ": " + ErrorText(error)});
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root_, ec);
    ::close(lock_);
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
  int lock_ = -1;
};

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

std::vector<LogPieces> LogsOfDay(const std::string& day_dir) {
  return LogsOf(RegularFiles(day_dir, EntryNames(day_dir)));
}

std::vector<LogPieces> LogsOfDayAfterBackup(const std::string& day_dir,
                                            const std::string& host_dir) {
  const std::vector<std::string> day_names = EntryNames(day_dir);
  std::map<std::string, std::string> files = RegularFiles(day_dir, day_names);
  // A move never replaces an entry, of whatever kind, already in the day directory.
  std::set<std::string> taken(day_names.begin(), day_names.end());
  for (const std::string& name : EntryNames(host_dir)) {
    if (!IsLogName(name)) continue;
    std::string as = name;
    for (uint64_t n = 1; taken.contains(as); ++n) as = name + "." + std::to_string(n);
    taken.insert(as);
    const std::string path = host_dir + "/" + name;
    if (IsRegularFile(path)) files[as] = path;
  }
  return LogsOf(files);
}

std::string HostLogDirectory(const Settings& settings, const std::string& run_dir) {
  const std::string& dir = settings.host_log_dir;
  if (dir.empty()) return run_dir;
  if (dir.front() == '/') return dir;
  return run_dir + "/" + dir;
}

int LayOutDayLogs(const std::vector<LogPieces>& logs, const std::string& logs_dir) {
  for (const LogPieces& log : logs) {
    const std::string target = logs_dir + "/" + log.name;
    int error = 0;
    if (log.pieces.size() == 1) {
      const std::string source = fs::absolute(log.pieces.front()).native();
      error = ::symlink(source.c_str(), target.c_str()) == 0 ? 0 : errno;
    } else {
      error = JoinPieces(log, target);
    }
    if (error != 0) return error;
  }
  return 0;
}

DayLogReader::DayLogReader(const Settings& settings, const std::string& run_dir,
                           Executor& workers)
    : scratch_(std::make_unique<Scratch>()),
      settings_(settings),
      run_dir_(run_dir),
      workers_(workers) {
  settings_.host_log_dir = scratch_->logs() + "/";
  if (int error = mode_log_.Open("/dev/null"); error != 0) throw FileError(error, "/dev/null");
}

DayLogReader::~DayLogReader() = default;

int DayLogReader::Record(HistoryStore& store, CalendarDay day, const std::vector<LogPieces>& logs,
                         const std::vector<HistoryMode>& modes, const std::string& shown_dir,
                         const std::function<void(const std::string&)>& problem) {
  if (int error = scratch_->Renew(); error != 0) {
    problem("no scratch directory: " + ErrorText(error));
    return 0;
  }
  if (int error = LayOutDayLogs(logs, scratch_->logs()); error != 0) {
    problem("its logs could not be laid out: " + ErrorText(error));
    return 0;
  }
  Options options;
  for (HistoryMode wanted : modes) {
    switch (DataModeOf(wanted)) {
      case DataMode::kEcho:
        options.echo = true;
        break;
      case DataMode::kNodes:
        options.nodes = true;
        break;
      case DataMode::kMailers:
        options.mailers = true;
        break;
      case DataMode::kAddresses:
        options.addresses = true;
        break;
    }
  }
  const PageTexts page{settings_.board_name, ThisProgram()};
  const std::string scratch_run = scratch_->run();
  const RunContext run{settings_, options, page, scratch_run, mode_log_};
  int recorded = 0;
  ModeHooks hooks{[&](DataMode mode, const RunOutcome& outcome) {
                    for (HistoryMode wanted : modes) {
                      if (DataModeOf(wanted) != mode) continue;
                      RecordMode(store, day, wanted, outcome);
                      ++recorded;
                    }
                  },
                  [&](DataMode mode, const RunError& stop) {
                    const std::string not_recorded = std::string("the ") +
                                                     static_cast<char>(HistoryModeOf(mode)) +
                                                     " mode was not recorded";
                    if (auto missing = MissingRequiredLog(mode, scratch_->logs())) {
                      problem("no " + std::string(*missing) + ": " + not_recorded);
                    } else {
                      problem(not_recorded + ": " + OneLine(stop, scratch_->logs(), shown_dir));
                    }
                  }};
  RunOutcome outcome;
  EnterDirectory(scratch_run);
  try {
    RunDataModes(run, workers_, outcome, hooks);
  } catch (...) {
    EnterDirectory(run_dir_);
    throw;
  }
  EnterDirectory(run_dir_);
  return recorded;
}

}  // namespace hubtally
