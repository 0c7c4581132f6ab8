/*
 * Appends time-stamped lines to a file through one memory buffer. Pieces are copied in by the
 * header's inline calls, MakeRoom empties or enlarges the buffer when one does not fit, and Flush
 * alone writes to the descriptor. The first write error sticks until Close returns it.
 */
#include "base/activity_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace hubtally {

std::string FormatTimeStamp(std::time_t t) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  // The remainder holds a year past 9999 to four digits, so the text keeps the 20 characters
  // StampOfNow copies.
  std::snprintf(text, sizeof text, "%04d %s %02d %02d:%02d:%02d", (tm.tm_year + 1900) % 10000,
                kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

ActivityLog::~ActivityLog() { Close(); }

int ActivityLog::Open(const std::string& path) {
  // O_NONBLOCK: a FIFO named hubtally.log fails at once (ENXIO) instead of
  // waiting for a reader for ever; a regular file appends the same.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  return fd_ < 0 ? errno : 0;
}

void ActivityLog::WriteTimeStamp() {
  const Stamp& stamp = StampOfNow();
  Put({stamp.data(), stamp.size()});
}

void ActivityLog::WriteSeparator() {
  Put(kSeparatorText);
  Put("\n");
}

void ActivityLog::SectionStart(std::string_view text) {
  WriteTimeStamp();
  WriteSeparator();
  Line(text);
}

void ActivityLog::MakeRoom(size_t n) {
  // Must come before the reallocation, which discards the old array's bytes.
  Flush();
  if (capacity_ < std::max(n, kBufferSize)) {
    capacity_ = std::max(n, kBufferSize);
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  }
}

void ActivityLog::Flush() {
  size_t done = 0;
  while (fd_ >= 0 && done < used_ && write_error_ == 0) {
    ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      write_error_ = errno;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // Emptied even after a failed write: the unwritten bytes are dropped, so Room can go on filling
  // from the start.
  used_ = 0;
}

int ActivityLog::Close() {
  // Lets the destructor run after an explicit Close.
  if (fd_ < 0) return write_error_;
  Flush();
  ::close(fd_);
  fd_ = -1;
  return write_error_;
}

}  // namespace hubtally
