// The one reader of text files by lines, used for every host log and for
// qvx.ini. A line ends at a line feed, a carriage return, or a carriage
// return followed by a line feed; the last line counts without a line end.
// Lines are bytes, not text: NUL and bytes above 127 pass through. The file
// is read in large blocks; a line is a view into the block and stays valid
// until the next call of Next().
//
// A line is served as at most its first kLongestLine bytes (a mebibyte); the
// rest of a longer line is skipped up to its line end, so that memory stays
// a block and a mebibyte whatever a log holds (a host that crashed can leave
// a log ending in hundreds of megabytes of NUL bytes and no line end). Real
// log lines are a few hundred bytes; a field cut from an over-long line comes
// from its first mebibyte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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
    // Most lines: no CR LF pair to finish, and a LF before the next CR (or
    // before the buffer's end when it holds no CR) that ends a line of at
    // most longest_line_ bytes.
    if (resume_ == Resume::kAtLineStart && scan_ == 0 && next_cr_ != kUnknown &&
        next_cr_ >= begin_) {
      const char* from = buf_.data() + begin_;
      const void* lf = std::memchr(from, '\n', std::min(next_cr_ - begin_, longest_line_ + 1));
      if (lf) {
        line = std::string_view(from, static_cast<size_t>(static_cast<const char*>(lf) - from));
        begin_ += line.size() + 1;
        return true;
      }
    }
    return NextSlow(line);
  }

  // Starts over at the first line.
  void Rewind();

  // Every byte buffered, the lines served so far in this stretch and those
  // still ahead; the line Next() served lies within it. Valid until the next
  // Next(). `stretch()` changes whenever the buffer does.
  std::string_view Buffered() const { return {buf_.data(), end_}; }
  uint64_t stretch() const { return stretch_; }
  void Close();

 private:
  bool NextSlow(std::string_view& line);
  void StartOver();        // nothing buffered: the next line is the source's first
  bool Fill();             // reads more bytes behind what is buffered; false at the end
  void Grow(size_t size);  // the buffer made `size` bytes; ENOMEM names the file
  const char* FindLineEnd(const char* from);  // first CR or LF from `from`, or the buffer end

  static constexpr size_t kUnknown = static_cast<size_t>(-1);

  static constexpr size_t kBlock = 1 << 18;
  static constexpr size_t kSmallBlock = 1 << 12;
  size_t read_limit_ = SIZE_MAX;
  size_t longest_line_ = kLongestLine;
  int fd_ = -1;
  std::string path_;
  std::vector<char, UninitializedAllocator<char>> buf_;
  size_t begin_ = 0;           // first unconsumed byte
  size_t end_ = 0;             // one past the last buffered byte
  size_t scan_ = 0;            // bytes before this hold no line end (from begin_)
  size_t next_lf_ = kUnknown;  // index of the next LF at or after the scan, or end_
  size_t next_cr_ = kUnknown;  // the same for CR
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
