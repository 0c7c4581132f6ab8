/*
 * Keeps a directory to one run at a time through a non-blocking exclusive flock on the directory's
 * own descriptor. Take opens and locks it; if the lock is taken, it has FlockHolder look for the
 * holder's process id in /proc/locks, which BusyText then puts into the console line. The lock
 * lasts as long as the open descriptor, so the object must outlive the work it guards.
 */
#include "app/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace hubtally {

RunDirectoryLock::~RunDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

RunDirectoryLock::Outcome RunDirectoryLock::Take(const std::string& directory) {
  directory_ = directory;
  fd_ = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return Outcome::kNoLocks;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return Outcome::kHeld;
  // Only EWOULDBLOCK means the lock is taken. After another error fd_ stays open without a lock
  // until the destructor closes it.
  if (errno != EWOULDBLOCK) return Outcome::kNoLocks;
  struct stat st;
  if (::fstat(fd_, &st) == 0) {
    std::ifstream locks("/proc/locks");
    std::string text(std::istreambuf_iterator<char>(locks), {});
    holder_ = FlockHolder(text, major(st.st_dev), minor(st.st_dev), st.st_ino);
  }
  ::close(fd_);
  fd_ = -1;
  return Outcome::kBusy;
}

std::string RunDirectoryLock::BusyText() const {
  std::string who = holder_ > 0 ? " (process " + std::to_string(holder_) + ")" : "";
  return "Another run" + who + " holds the run directory " + directory_ + "; this run stops";
}

long FlockHolder(const std::string& locks_text, unsigned long device_major,
                 unsigned long device_minor, unsigned long inode) {
  // Lines such as "1: FLOCK  ADVISORY  WRITE 5206 fe:00:247066 0 EOF"; a
  // line with "->" after the number is a waiter, not the holder.
  std::istringstream lines(locks_text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    fields >> number >> kind;
    if (kind == "->") continue;
    fields >> mode >> access >> pid >> file;
    if (kind != "FLOCK") continue;
    unsigned long major_seen = 0, minor_seen = 0, inode_seen = 0;
    // The device numbers are hexadecimal and the inode decimal: fe:00:247066 reads as 254, 0 and
    // 247066.
    if (std::sscanf(file.c_str(), "%lx:%lx:%lu", &major_seen, &minor_seen, &inode_seen) != 3) {
      continue;
    }
    if (major_seen == device_major && minor_seen == device_minor && inode_seen == inode) {
      return std::atol(pid.c_str());
    }
  }
  return 0;
}

}  // namespace hubtally
