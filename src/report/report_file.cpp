#include "report/report_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_error.h"

namespace hubtally {

ReportFile::ReportFile(const std::string& path) : path_(path) {
  // O_NONBLOCK: a FIFO in the report's place fails at once (ENXIO) instead
  // of waiting for a reader for ever; a regular file writes the same.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) throw FileError(errno, path);
}

ReportFile::~ReportFile() {
  if (fd_ >= 0) ::close(fd_);
}

void ReportFile::Line(std::string_view text) {
  buffer_.append(text);
  buffer_.push_back('\n');
  if (!in_memory_ && buffer_.size() >= (1 << 16)) Flush();
}

void ReportFile::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError(n < 0 ? errno : ENOSPC, path_);
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

void ReportFile::Close() {
  if (in_memory_) return;
  Flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw FileError(errno, path_);
}

}  // namespace hubtally
