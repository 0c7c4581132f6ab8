// A disk that fills up, for the length of a scope: the process's file-size
// limit lowered to a number of bytes, with SIGXFSZ ignored, so that a write
// past it fails with EFBIG (as one on a full disk fails with ENOSPC) instead
// of ending the process. The old limit and handler come back with the scope's
// end; keep the scope to the write under test, since the test's own output
// may go to a file too.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace hubtally {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &old_limit_) != 0) return;
    struct rlimit small = old_limit_;
    small.rlim_cur = bytes;
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    if (set_) ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    if (old_handler_ != SIG_ERR) std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the limit is in force.
  bool set() const { return set_; }

 private:
  struct rlimit old_limit_ = {};
  void (*old_handler_)(int) = SIG_ERR;
  bool set_ = false;
};

}  // namespace hubtally
