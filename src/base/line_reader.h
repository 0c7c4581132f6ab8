// The one reader of text files by lines, used for every host log and for
// qvx.ini. A line ends at a line feed, a carriage return, or a carriage
// return followed by a line feed; the last line counts without a line end.
// Lines are bytes, not text: NUL and bytes above 127 pass through. The file
// is read in large blocks; a line is a view into the block and stays valid
// until the next call of Next().
//
// Each 64-byte block of the buffer is compared once, as it is read, with the
// line-end bytes and with the few bytes a classifier asked for (MarkBytes):
// the line ends are then found on the blocks' masks, and the classifier
// takes its markers' places from the same pass (MarkedAt).
//
// A line is served as at most its first kLongestLine bytes (a mebibyte); the
// rest of a longer line is skipped up to its line end, so that memory stays
// a block and a mebibyte whatever a log holds (a host that crashed can leave
// a log ending in hundreds of megabytes of NUL bytes and no line end). Real
// log lines are a few hundred bytes; a field cut from an over-long line comes
// from its first mebibyte.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/block_bytes.h"

namespace hubtally {

// An allocator whose elements made by resize() are left uninitialised: the
// line reader reads into every byte before it serves it, so a buffer grown
// for one long line costs memory only for the bytes read into it.
template <class T>
class UninitializedAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  explicit UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

class LineReader {
 public:
  // The most of a line that is served.
  static constexpr size_t kLongestLine = size_t{1} << 20;

  LineReader() = default;
  // A reader whose every read(2) asks for at most `read_limit` bytes, and
  // which serves at most `longest_line` bytes of a line (at least 1), so that
  // tests can make line ends fall across reads, buffer moves and cut lines in
  // small files.
  explicit LineReader(size_t read_limit, size_t longest_line = kLongestLine)
      : read_limit_(read_limit), longest_line_(longest_line < 1 ? 1 : longest_line) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() { Close(); }

  // Opens `path` for reading. Returns 0 or the error number; a directory
  // cannot be opened as a log (EISDIR), nor a FIFO or a device (EINVAL).
  // Memory that runs out for the buffer, here or as a long line is read,
  // stops the run through FileError(ENOMEM, path).
  int Open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // A reader that reads on whatever stop is requested: qvx.ini's, read
  // whole before the activity log that would record a stop is open.
  void IgnoreStopRequests() { stops_on_request_ = false; }

  // The next line, or false at the end of the file. A read error stops the
  // run through the unexpected-error stop; so does a requested stop
  // (base/stop_request.h), seen before each read into the buffer.
  bool Next(std::string_view& line) {
    // Most lines: a LF that ends a line of at most longest_line_ bytes, on
    // the masks of the blocks already compared.
    if (resume_ == Resume::kAtLineStart) {
      const size_t at = PeekLineEnd();
      if (at < end_ && at - begin_ <= longest_line_ && buf_[at] == '\n') {
        line = std::string_view(buf_.data() + begin_, at - begin_);
        begin_ = at + 1;
        pending_ends_ &= pending_ends_ - 1;  // the LF at `at` was the lowest
        return true;
      }
    }
    return NextSlow(line);
  }

  // The bytes (at most kMostMarked) whose places MarkedAt() gives for every
  // block buffered, now and from here on: each where one of its next bytes
  // follows it, or more of its places (block_bytes.h).
  static constexpr size_t kMostMarked = 32;
  void MarkBytes(std::span<const MarkedByte> bytes);

  // Starts over at the first line.
  void Rewind();

  // Every byte buffered, the lines served so far in this stretch and those
  // still ahead; the line Next() served lies within it. Valid until the next
  // Next(). `stretch()` changes whenever the buffer does.
  std::string_view Buffered() const { return {buf_.data(), end_}; }
  uint64_t stretch() const { return stretch_; }
  // Bit i set: byte `block + i` of Buffered() may be one of the MarkBytes();
  // `block` is a multiple of kMarkBlock below Buffered().size().
  uint64_t MarkedAt(size_t block) const { return masks_[block / kMarkBlock].marked; }
  void Close();

 private:
  bool NextSlow(std::string_view& line);
  void StartOver();        // nothing buffered: the next line is the source's first
  bool Fill();             // reads more bytes behind what is buffered; false at the end
  void Grow(size_t size);  // the buffer made `size` bytes; ENOMEM names the file
  void MarkFrom(size_t block);  // the masks of the blocks from `block` to the buffered end
  void SeekLineEnds(size_t at);  // the line ends ahead are those from `at` on

  // The next line end (CR or LF) from where the last search stopped, or end_.
  size_t PeekLineEnd() {
    while (pending_ends_ == 0) {
      if (cursor_block_ + 1 >= blocks_) return end_;
      pending_ends_ = masks_[++cursor_block_].ends;
    }
    return cursor_block_ * kMarkBlock + static_cast<size_t>(std::countr_zero(pending_ends_));
  }

  static constexpr size_t kBlock = 1 << 18;
  static constexpr size_t kSmallBlock = 1 << 12;
  size_t read_limit_ = SIZE_MAX;
  size_t longest_line_ = kLongestLine;
  int fd_ = -1;
  std::string path_;
  std::vector<char, UninitializedAllocator<char>> buf_;
  size_t begin_ = 0;           // first unconsumed byte
  size_t end_ = 0;             // one past the last buffered byte
  // By block of the buffer: the places of its line ends and of the marked
  // bytes, for the blocks_ that hold buffered bytes.
  std::vector<BlockMasks, UninitializedAllocator<BlockMasks>> masks_;
  size_t blocks_ = 0;
  std::array<MarkedByte, kMostMarked> marked_bytes_{};
  size_t marked_count_ = 0;
  // The search for line ends stands in block cursor_block_; its line ends
  // still ahead are pending_ends_.
  size_t cursor_block_ = 0;
  uint64_t pending_ends_ = 0;
  uint64_t stretch_ = 0;
  bool eof_ = false;
  bool stops_on_request_ = true;
  // Where the bytes at begin_ stand: at a line's start; after a line that
  // ended at a CR (a LF right after it belongs to it); or in an over-long
  // line whose first longest_line_ bytes were served (the rest is skipped).
  enum class Resume : uint8_t { kAtLineStart, kAfterCr, kInLongLine };
  Resume resume_ = Resume::kAtLineStart;
};

}  // namespace hubtally
