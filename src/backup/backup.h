// The L mode: the host's logs moved into a backup directory named after the
// backup day (yesterday), year/month/day, made inside the host's log
// directory (the run directory when no host log directory is set).
//
// Every ".log" entry ends the run in exactly one place, its source or the
// day directory: entries are moved by renaming, a move never replaces an
// entry already in the day directory (the newcomer takes the first free name
// NAME.1, NAME.2, ...), and a move that fails leaves its entry where it was,
// is reported, and stops the run once the other entries have been moved.
// A requested stop (base/stop_request.h) comes between two moves: the
// entries moved so far stay moved, the others stay where they were.
//
// When the host's log directory is the run directory, the activity log
// "hubtally.log" is one of the entries moved. Its lines keep going to the
// moved file (it is written through an open descriptor), so the rest of the
// run is recorded there, and the closing move of the activity log finds
// nothing to move: that run's log stays in the day directory.
#pragma once

#include <string>
#include <string_view>

#include "backup/move_no_replace.h"
#include "base/activity_log.h"
#include "base/backup_day.h"

namespace hubtally {

// A directory held open, so that the backup returns to the very directory it
// started from even when a level of the dated path is a symbolic link.
class DirectoryHandle {
 public:
  DirectoryHandle() = default;
  explicit DirectoryHandle(int fd) : fd_(fd) {}
  DirectoryHandle(DirectoryHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirectoryHandle& operator=(DirectoryHandle&& other) noexcept;
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  ~DirectoryHandle();

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Where the logs come from and go to.
struct BackupDirectories {
  std::string host_name;       // the host's log directory as configured, for messages
  DirectoryHandle host;        // the host's log directory
  std::string backup_day_dir;  // the day directory's absolute path
  DirectoryHandle day;         // the day directory
};

// A log in the sense of the backup: a name ending in ".log", case-sensitive,
// hidden names included (".log" and ".old.log" are logs, "a.LOG" is not).
bool IsLogName(std::string_view name);

// Enters `run_dir`, then `host_log_dir` (a plain prefix, relative to the run
// directory unless absolute; empty for the run directory itself), then each
// level of the day, making the levels that do not exist yet (" Created
// directory " for each) and leaving the working directory in the day
// directory (" Changed to directory " and its path). Throws RunError when a
// directory cannot be entered or made.
BackupDirectories EnterBackupDay(const std::string& run_dir, const std::string& host_log_dir,
                                 const BackupDay& day, ActivityLog& log);

// Moves every log of the host's log directory (that directory only, not the
// dated levels below it) into the day directory, in ascending byte order of
// the names, through `move` (" Moved Log file " for each). Leaves the working
// directory set to the host's log directory. Throws RunError after the last
// entry when any move failed, or before the next move when a stop was
// requested.
void MoveHostLogs(const BackupDirectories& dirs, ActivityLog& log,
                  MoveFunction move = MoveWithoutReplacing);

}  // namespace hubtally
