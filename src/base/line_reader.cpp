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
  begin_ = end_ = 0;
  blocks_ = 0;
  SeekLineEnds(0);
  ++stretch_;
  eof_ = false;
  resume_ = Resume::kAtLineStart;
}

void LineReader::MarkBytes(std::span<const MarkedByte> bytes) {
  marked_count_ = std::min(bytes.size(), kMostMarked);
  std::copy_n(bytes.begin(), marked_count_, marked_bytes_.begin());
  MarkFrom(0);
}

void LineReader::MarkFrom(size_t block) {
  // A block is marked in place when the byte after it is buffered too (the
  // one that may follow its last byte); the last block is marked in a copy
  // with a NUL after the buffered bytes, and its places past them left out.
  const std::span<const MarkedByte> marked(marked_bytes_.data(), marked_count_);
  const size_t in_place = end_ == 0 ? 0 : (end_ - 1) / kMarkBlock;
  if (block < in_place) {
    MarkBlocks(buf_.data() + block * kMarkBlock, in_place - block, marked, &masks_[block]);
  }
  blocks_ = (end_ + kMarkBlock - 1) / kMarkBlock;
  if (in_place < blocks_) {
    std::array<char, kMarkBlock + 1> tail{};
    const size_t size = end_ - in_place * kMarkBlock;
    std::copy_n(buf_.data() + in_place * kMarkBlock, size, tail.begin());
    MarkBlocks(tail.data(), 1, marked, &masks_[in_place]);
    const uint64_t inside = ~uint64_t{0} >> (kMarkBlock - size);
    masks_[in_place].ends &= inside;
    masks_[in_place].marked &= inside;
  }
}

void LineReader::SeekLineEnds(size_t at) {
  cursor_block_ = at / kMarkBlock;
  if (cursor_block_ >= blocks_) {
    cursor_block_ = blocks_ == 0 ? 0 : blocks_ - 1;
    pending_ends_ = 0;
    return;
  }
  pending_ends_ = masks_[cursor_block_].ends & (~uint64_t{0} << (at % kMarkBlock));
}

void LineReader::Grow(size_t size) {
  try {
    buf_.resize(size);
    masks_.resize((size + kMarkBlock - 1) / kMarkBlock);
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
  // Blocks that did not move keep their masks, but for the last one, marked
  // without the bytes the read puts behind it.
  size_t unmarked = end_ == 0 ? 0 : (end_ - 1) / kMarkBlock;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    unmarked = 0;
  }
  if (buf_.size() - end_ < std::min(buf_.size(), kBlock) / 2) {
    Grow(std::min(buf_.size() * 2, longest_line_ + kBlock));
  }
  ++stretch_;
  // A block at a time, however large a long line made the buffer: memory
  // stays the longest line and a block, not twice the longest line. The
  // bytes buffered before hold no line end still ahead.
  const size_t before = end_;
  const size_t room = std::min({buf_.size() - end_, read_limit_, kBlock});
  for (;;) {
    ssize_t n = ::read(fd_, buf_.data() + end_, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(errno, path_);
    }
    if (n == 0) eof_ = true;
    end_ += static_cast<size_t>(n);
    MarkFrom(unmarked);
    SeekLineEnds(before);
    return n > 0;
  }
}

bool LineReader::NextSlow(std::string_view& line) {
  for (;;) {
    if (resume_ != Resume::kAtLineStart) {
      if (begin_ == end_ && !Fill()) return false;
      if (resume_ == Resume::kAfterCr) {
        if (buf_[begin_] == '\n') ++begin_;
        SeekLineEnds(begin_);
        resume_ = Resume::kAtLineStart;
        continue;
      }
      // The rest of an over-long line, dropped up to its line end.
      const size_t stop = PeekLineEnd();
      begin_ = stop;
      if (begin_ == end_) continue;
      ++begin_;
      SeekLineEnds(begin_);
      resume_ = buf_[stop] == '\r' ? Resume::kAfterCr : Resume::kAtLineStart;
      continue;
    }
    const size_t stop = PeekLineEnd();
    if (stop != end_) {
      const size_t length = stop - begin_;
      line = std::string_view(buf_.data() + begin_, std::min(length, longest_line_));
      begin_ = stop + 1;
      SeekLineEnds(begin_);
      resume_ = buf_[stop] == '\r' ? Resume::kAfterCr : Resume::kAtLineStart;
      return true;
    }
    const size_t pending = end_ - begin_;
    if (pending >= longest_line_) {
      // No line end in the line's first longest_line_ bytes: they are the
      // line, and the rest of it is skipped (no line end lies before the
      // buffered end).
      line = std::string_view(buf_.data() + begin_, longest_line_);
      begin_ += longest_line_;
      resume_ = Resume::kInLongLine;
      return true;
    }
    if (!Fill()) {
      if (pending == 0) return false;
      line = std::string_view(buf_.data() + begin_, pending);
      begin_ = end_;
      return true;
    }
  }
}

}  // namespace hubtally
