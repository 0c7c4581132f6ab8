#include "backup/backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "base/file_system.h"
#include "base/run_error.h"
#include "base/stop_request.h"

namespace hubtally {
namespace {

RunError CannotChangeTo(const std::string& name, int error) {
  return RunError({"Could not change to directory " + name + ": " + ErrorText(error)});
}

void ChangeTo(const std::string& name) {
  if (int error = ChangeDirectory(name); error != 0) throw CannotChangeTo(name, error);
}

DirectoryHandle OpenWorkingDirectory(const std::string& name) {
  int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw FileError(errno, name);
  return DirectoryHandle(fd);
}

// A level is made only when no directory of its name exists; a directory
// made by someone else in the meantime is as good.
void MakeLevel(const std::string& name) {
  if (DirectoryExists(name) || ::mkdir(name.c_str(), 0777) == 0) return;
  int error = errno;
  if (error == EEXIST && DirectoryExists(name)) return;
  throw RunError({"Could not create directory " + name + ": " + ErrorText(error)});
}

// The logs of the working directory, in ascending byte order of their names.
std::vector<std::string> LogNamesHere(const std::string& host_name) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) throw FileError(errno, host_name);
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsLogName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  int error = errno;
  ::closedir(dir);
  if (error != 0) throw FileError(error, host_name);
  std::sort(names.begin(), names.end());
  return names;
}

struct Moved {
  int error = 0;
  std::string as;  // the name it has in the day directory
};

// Moves `name` into the day directory under its own name or, when that is
// taken, under the first free one of name.1, name.2, ...
Moved MoveIntoDay(const BackupDirectories& dirs, const std::string& name, MoveFunction move) {
  Moved moved{0, name};
  for (uint64_t n = 1;; ++n) {
    moved.error = move(dirs.host.fd(), name.c_str(), dirs.day.fd(), moved.as.c_str());
    if (moved.error != EEXIST) return moved;
    moved.as = name + "." + std::to_string(n);
  }
}

// The stop a request makes between two moves: the console lines of the
// moves that failed so far, as their own stop would have written them, then
// the stop's.
[[noreturn]] void StopAfter(const std::vector<std::string>& failures) {
  StopRequest stop(RequestedStop());
  if (failures.empty()) throw stop;
  std::vector<std::string> lines = failures;
  lines.insert(lines.end(), stop.console_lines().begin(), stop.console_lines().end());
  throw RunError(std::move(lines), stop.log_text(), stop.exit_status());
}

}  // namespace

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DirectoryHandle::~DirectoryHandle() {
  if (fd_ >= 0) ::close(fd_);
}

bool IsLogName(std::string_view name) { return name.ends_with(".log"); }

BackupDirectories EnterBackupDay(const std::string& run_dir, const std::string& host_log_dir,
                                 const BackupDay& day, ActivityLog& log) {
  ChangeTo(run_dir);
  if (!host_log_dir.empty()) ChangeTo(host_log_dir);
  BackupDirectories dirs;
  dirs.host_name = host_log_dir.empty() ? run_dir : host_log_dir;
  dirs.host = OpenWorkingDirectory(dirs.host_name);
  for (const std::string* level : {&day.year, &day.month, &day.day}) {
    MakeLevel(*level);
    log.Line(" Created directory ", *level);
    ChangeTo(*level);
  }
  dirs.backup_day_dir = CurrentDirectory();
  if (dirs.backup_day_dir.empty()) throw FileError(errno, day.day);
  dirs.day = OpenWorkingDirectory(dirs.backup_day_dir);
  log.Line(" Changed to directory ", dirs.backup_day_dir);
  return dirs;
}

void MoveHostLogs(const BackupDirectories& dirs, ActivityLog& log, MoveFunction move) {
  if (::fchdir(dirs.host.fd()) != 0) throw CannotChangeTo(dirs.host_name, errno);
  std::vector<std::string> failures;
  for (const std::string& name : LogNamesHere(dirs.host_name)) {
    // A requested stop comes between two moves, never within one; the
    // failures so far are said first.
    if (RequestedStop() != 0) StopAfter(failures);
    Moved moved = MoveIntoDay(dirs, name, move);
    if (moved.error != 0) {
      failures.push_back("Log file " + name + " could not be moved: " + ErrorText(moved.error));
      log.SectionStart(" ERROR: Could not move log file " + name);
    } else if (moved.as == name) {
      log.Line(" Moved Log file ", name);
    } else {
      log.Line(" Moved Log file ", name + " as " + moved.as);
    }
  }
  if (!failures.empty()) throw RunError(failures);
}

}  // namespace hubtally
