// One run at a time in a run directory. A run takes an exclusive lock on the
// run directory itself before it writes anything there, and holds it until
// the process ends; a second run finds the lock taken and stops at once,
// having touched nothing. The lock is the kernel's (flock on the directory),
// so it leaves no file behind, and a run that is killed loses it with its
// process: a stale lock never blocks the next run.
#pragma once

#include <string>

namespace hubtally {

class RunDirectoryLock {
 public:
  enum class Outcome {
    kHeld,     // this process holds the lock
    kBusy,     // another process holds it
    kNoLocks,  // the directory cannot be opened or locked here: the run goes on unguarded
  };

  RunDirectoryLock() = default;
  RunDirectoryLock(const RunDirectoryLock&) = delete;
  RunDirectoryLock& operator=(const RunDirectoryLock&) = delete;
  ~RunDirectoryLock();

  // Tries to lock `directory` without waiting.
  Outcome Take(const std::string& directory);

  // The console line for a run that found the lock taken: names the process
  // that holds it when the system tells (Linux: /proc/locks).
  std::string BusyText() const;

 private:
  int fd_ = -1;
  std::string directory_;
  long holder_ = 0;  // process id of the holder, 0 when unknown
};

// The process holding an flock lock on the file of device `device` and inode
// `inode`, as `locks_text` (the text of /proc/locks) lists it; 0 when none.
long FlockHolder(const std::string& locks_text, unsigned long device_major,
                 unsigned long device_minor, unsigned long inode);

}  // namespace hubtally
