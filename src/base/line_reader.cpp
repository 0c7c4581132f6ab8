#include "base/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/run_error.h"
#include "base/stop_request.h"

namespace hubtally {
int LineReader::Open(const std::string& path) {
  Close();
  // Only a regular file is read: a FIFO would wait for a writer for ever and
  // a device such as /dev/zero would never end. O_NONBLOCK keeps the open
  // itself from waiting on a FIFO; a regular file reads the same with it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st;
  int error = ::fstat(fd, &st) != 0  ? errno
              : S_ISDIR(st.st_mode)  ? EISDIR
              : !S_ISREG(st.st_mode) ? EINVAL
                                     : 0;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  fd_ = fd;
  path_ = path;
  // A small file gets a small buffer (Fill() grows it as needed): a run
  // that opens many small logs does not clear a whole block for each.
  size_t want = std::clamp<size_t>(static_cast<size_t>(st.st_size) + 1, kSmallBlock, kBlock);
  if (buf_.size() < want) Grow(want);
  StartOver();
  return 0;
}

void LineReader::StartOver() {
  begin_ = end_ = scan_ = 0;
  next_lf_ = next_cr_ = kUnknown;
  ++stretch_;
  eof_ = false;
  resume_ = Resume::kAtLineStart;
}

void LineReader::Grow(size_t size) {
  try {
    buf_.resize(size);
  } catch (const std::bad_alloc&) {
    throw FileError(ENOMEM, path_);
  }
}

void LineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void LineReader::Rewind() {
  if (fd_ < 0) return;
  if (::lseek(fd_, 0, SEEK_SET) < 0) throw FileError(errno, path_);
  StartOver();
}

bool LineReader::Fill() {
  if (eof_ || !is_open()) return false;
  if (stops_on_request_) StopIfRequested();
  // Keep the unconsumed bytes, moved to the front; grow only when a long
  // line leaves less than half the buffer (at most half a block) to read into.
  // Fewer than longest_line_ bytes are unconsumed here (a line that long is
  // served before), so the buffer never grows past that and a block.
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buf_.size() - end_ < std::min(buf_.size(), kBlock) / 2) {
    Grow(std::min(buf_.size() * 2, longest_line_ + kBlock));
  }
  next_lf_ = next_cr_ = kUnknown;
  ++stretch_;
  // A block at a time, however large a long line made the buffer: memory
  // stays the longest line and a block, not twice the longest line.
  const size_t room = std::min({buf_.size() - end_, read_limit_, kBlock});
  for (;;) {
    ssize_t n = ::read(fd_, buf_.data() + end_, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(errno, path_);
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    end_ += static_cast<size_t>(n);
    return true;
  }
}

const char* LineReader::FindLineEnd(const char* from) {
  // The next LF and the next CR are remembered (as the buffer's end when
  // there is none), so each is searched for once per stretch of the buffer:
  // a file of LF-ended lines, with no CR, costs one search for CR per block.
  const char* base = buf_.data();
  if (next_lf_ == kUnknown || base + next_lf_ < from) {
    const void* lf = std::memchr(from, '\n', base + end_ - from);
    next_lf_ = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : end_;
  }
  if (next_cr_ == kUnknown || base + next_cr_ < from) {
    const void* cr = std::memchr(from, '\r', base + end_ - from);
    next_cr_ = cr ? static_cast<size_t>(static_cast<const char*>(cr) - base) : end_;
  }
  return base + std::min(next_lf_, next_cr_);
}

bool LineReader::NextSlow(std::string_view& line) {
  for (;;) {
    if (resume_ != Resume::kAtLineStart) {
      if (begin_ == end_ && !Fill()) return false;
      if (resume_ == Resume::kAfterCr) {
        if (buf_[begin_] == '\n') ++begin_;
        resume_ = Resume::kAtLineStart;
        continue;
      }
      // The rest of an over-long line, dropped up to its line end.
      const char* stop = FindLineEnd(buf_.data() + begin_);
      begin_ = static_cast<size_t>(stop - buf_.data());
      if (begin_ == end_) continue;
      ++begin_;
      resume_ = *stop == '\r' ? Resume::kAfterCr : Resume::kAtLineStart;
      continue;
    }
    const char* base = buf_.data();
    const char* from = base + begin_ + scan_;
    const char* stop = FindLineEnd(from);
    if (stop != base + end_) {
      const size_t length = static_cast<size_t>(stop - (base + begin_));
      line = std::string_view(base + begin_, std::min(length, longest_line_));
      begin_ = static_cast<size_t>(stop - base) + 1;
      scan_ = 0;
      resume_ = *stop == '\r' ? Resume::kAfterCr : Resume::kAtLineStart;
      return true;
    }
    const size_t pending = end_ - begin_;
    if (pending >= longest_line_) {
      // No line end in the line's first longest_line_ bytes: they are the
      // line, and the rest of it is skipped.
      line = std::string_view(base + begin_, longest_line_);
      begin_ += longest_line_;
      scan_ = 0;
      resume_ = Resume::kInLongLine;
      return true;
    }
    scan_ = pending;
    if (!Fill()) {
      if (pending == 0) return false;
      line = std::string_view(buf_.data() + begin_, pending);
      begin_ = end_;
      scan_ = 0;
      return true;
    }
  }
}

}  // namespace hubtally
