// The program's own activity log, "hubtally.log": one line per event, each
// behind a 20-character local time stamp ("2018 Mar 07 09:05:03"). Lines are
// gathered in a buffer and written in large blocks; Close() writes the rest.
#pragma once

#include <cstdint>
#include <ctime>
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

  void INSERTLOGDATE();  // the time stamp, no line break
  void LOGBREAK();       // the separator text and a line break
  void Write(std::string_view text) {
    buffer_.append(text);
    MaybeFlush();
  }

  // One event line: time stamp, text, `name` directly after it, line break.
  void Line(std::string_view text, std::string_view name = {});
  // A section start: the time-stamped separator, then the time-stamped text.
  void SectionStart(std::string_view text);

  // Writes what is buffered and closes the file. Returns 0 or the error
  // number of the first write that failed during the run.
  int Close();

 private:
  void MaybeFlush() {
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Flush();

  static constexpr size_t kFlushAt = 1 << 16;
  int fd_ = -1;
  int write_error_ = 0;
  std::string buffer_;
  std::time_t stamp_time_ = -1;
  std::string stamp_;
};

}  // namespace hubtally
