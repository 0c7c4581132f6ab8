#include "backup/backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "control/fs.h"
#include "control/halt.h"

namespace hubtally {
namespace {

[[noreturn]] void CannotChangeTo(const std::string& name, int error) {
  throw Halt{{"Could not change to directory " + name + ": " + ErrorText(error)}, {}};
}

void ChangeTo(const std::string& name) {
  if (::chdir(name.c_str()) != 0) CannotChangeTo(name, errno);
}

DirectoryHandle OpenWorkingDirectory(const std::string& name) {
  int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowIoError(errno, name);
  return DirectoryHandle(fd);
}

// A level is made only when no directory of its name exists; a directory
// made by someone else in the meantime is as good.
void MakeLevel(const std::string& name) {
  if (DirectoryExists(name) || ::mkdir(name.c_str(), 0777) == 0) return;
  int error = errno;
  if (error == EEXIST && DirectoryExists(name)) return;
  throw Halt{{"Could not create directory " + name + ": " + ErrorText(error)}, {}};
}

// The host's log directory as the sysop configured it.
const std::string& HostDirectoryName(const Run& run) {
  return run.ORVANELOGS.empty() ? run.RUNPATH : run.ORVANELOGS;
}

// The logs of the working directory, in ascending byte order of their names.
std::vector<std::string> LogNamesHere(const Run& run) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) ThrowIoError(errno, HostDirectoryName(run));
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsLogName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  int error = errno;
  ::closedir(dir);
  if (error != 0) ThrowIoError(error, HostDirectoryName(run));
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

BackupDirectories CREATEDIRECTORY(Run& run) {
  ChangeTo(run.RUNPATH);
  if (!run.ORVANELOGS.empty()) ChangeTo(run.ORVANELOGS);
  BackupDirectories dirs;
  dirs.host = OpenWorkingDirectory(HostDirectoryName(run));
  for (const std::string* level : {&run.LYEAR, &run.LMONTH, &run.LDAY}) {
    MakeLevel(*level);
    run.LOGFILE.Line(" Created directory ", *level);
    ChangeTo(*level);
  }
  run.LOGPATH = CurrentDirectory();
  if (run.LOGPATH.empty()) ThrowIoError(errno, run.LDAY);
  dirs.day = OpenWorkingDirectory(run.LOGPATH);
  run.LOGFILE.Line(" Changed to directory ", run.LOGPATH);
  return dirs;
}

void MOVELOGS(Run& run, const BackupDirectories& dirs, MoveFunction move) {
  if (::fchdir(dirs.host.fd()) != 0) CannotChangeTo(HostDirectoryName(run), errno);
  std::vector<std::string> failures;
  for (const std::string& name : LogNamesHere(run)) {
    Moved moved = MoveIntoDay(dirs, name, move);
    if (moved.error != 0) {
      failures.push_back("Log file " + name + " could not be moved: " + ErrorText(moved.error));
      run.LOGFILE.SectionStart(" ERROR: Could not move log file " + name);
    } else if (moved.as == name) {
      run.LOGFILE.Line(" Moved Log file ", name);
    } else {
      run.LOGFILE.Line(" Moved Log file ", name + " as " + moved.as);
    }
  }
  if (!failures.empty()) throw Halt{failures, {}};
}

}  // namespace hubtally
