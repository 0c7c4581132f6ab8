// The program's own activity log, "hubtally.log": one line per event, each
// behind a 20-character local time stamp ("2018 Mar 07 09:05:03"). Lines are
// gathered in a buffer and written in blocks of a megabyte; Close() writes
// the rest.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace hubtally {

inline constexpr std::string_view kSeparatorText =
    " -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=- ";

// The time stamp of the moment `t` in local time, always 20 characters.
std::string FormatTimeStamp(std::time_t t);

class ActivityLog {
 public:
  ActivityLog() = default;
  ActivityLog(const ActivityLog&) = delete;
  ActivityLog& operator=(const ActivityLog&) = delete;
  ~ActivityLog();

  // Opens `path` for appending, creating it when absent. Returns 0 or the
  // error number.
  int Open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }

  void WriteTimeStamp();  // the time stamp, no line break
  void WriteSeparator();  // the separator text and a line break
  void Write(std::string_view text) { Put(text); }

  // One event line: time stamp, text, `name` directly after it, line break.
  // A busy hub's run writes millions of them, so they are put straight
  // into the buffer, inlined where they are counted.
  [[gnu::always_inline]] void Line(std::string_view text, std::string_view name = {}) {
    const Stamp& stamp = StampOfNow();
    char* out = Room(kStampSize + text.size() + name.size() + 1);
    std::memcpy(out, stamp.data(), kStampSize);  // one fixed-size copy
    out = Copy(out + kStampSize, text);
    out = Copy(out, name);
    *out = '\n';
  }
  // A section start: the time-stamped separator, then the time-stamped text.
  void SectionStart(std::string_view text);

  // Writes what is buffered and closes the file. Returns 0 or the error
  // number of the first write that failed during the run.
  int Close();

 private:
  static constexpr size_t kStampSize = 20;
  using Stamp = std::array<char, kStampSize>;
  // The time stamp of this second, formatted once per second.
  const Stamp& StampOfNow() {
    std::time_t now = std::time(nullptr);
    if (now != stamp_time_) {
      stamp_time_ = now;
      stamp_.fill(' ');  // the text is always 20 characters: this only keeps it bounded
      FormatTimeStamp(now).copy(stamp_.data(), kStampSize);
    }
    return stamp_;
  }
  // `n` bytes at the end of the buffer, written out first when full.
  char* Room(size_t n) {
    if (used_ + n > capacity_) MakeRoom(n);
    char* out = buffer_.get() + used_;
    used_ += n;
    return out;
  }
  // Copies `text` to `out` and returns the end (an empty view may have no
  // data). The pieces of a line are short, and a call of memcpy for each
  // cost more than the copy: up to 64 bytes go as two overlapping words of
  // the largest size that fits, reading and writing only the text's bytes.
  static char* Copy(char* out, std::string_view text) {
    const char* from = text.data();
    const size_t n = text.size();
    if (n > 64) {
      std::memcpy(out, from, n);
    } else if (n >= 32) {
      CopyOverlapping<32>(out, from, n);
    } else if (n >= 16) {
      CopyOverlapping<16>(out, from, n);
    } else if (n >= 8) {
      CopyOverlapping<8>(out, from, n);
    } else if (n >= 4) {
      CopyOverlapping<4>(out, from, n);
    } else if (n > 0) {
      out[0] = from[0];
      out[n / 2] = from[n / 2];
      out[n - 1] = from[n - 1];
    }
    return out + n;
  }
  // The `n` bytes at `from` (kWord <= n <= 2 * kWord) as the first and the
  // last kWord of them.
  template <size_t kWord>
  static void CopyOverlapping(char* out, const char* from, size_t n) {
    std::array<char, kWord> first;
    std::array<char, kWord> last;
    std::memcpy(first.data(), from, kWord);
    std::memcpy(last.data(), from + n - kWord, kWord);
    std::memcpy(out, first.data(), kWord);
    std::memcpy(out + n - kWord, last.data(), kWord);
  }
  void Put(std::string_view text) { Copy(Room(text.size()), text); }
  void MakeRoom(size_t n);
  void Flush();

  static constexpr size_t kBufferSize = size_t{1} << 20;
  int fd_ = -1;
  int write_error_ = 0;
  // Left uninitialised: a page of it costs memory only once a line reaches it.
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  size_t used_ = 0;  // bytes of buffer_ not yet written
  std::time_t stamp_time_ = -1;
  Stamp stamp_ = {};
};

}  // namespace hubtally
