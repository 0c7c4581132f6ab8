// One host log being written: a large buffer flushed to the file, with the
// few pieces every line is made of (time stamps, numbers, sizes written with
// thousands separators) and a count of the bytes written so far.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace boardgen {

// Simulated wall clock, seconds since 2026-01-01 00:00:00.
struct Clock {
  int64_t seconds = 0;
  void Advance(int64_t s) { seconds += s; }
};

class LogFile {
 public:
  explicit LogFile(const std::string& path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  LogFile& operator<<(std::string_view text) {
    buffer_.append(text);
    return *this;
  }
  LogFile& operator<<(char c) {
    buffer_.push_back(c);
    return *this;
  }
  LogFile& Int(int64_t value);
  LogFile& Grouped(int64_t value);  // 1,234,567
  LogFile& Hex(uint64_t value, int digits);
  // "+ 2026.12.14 18:00:07 " (or "! ..." for an error line).
  LogFile& Stamp(const Clock& clock, char lead = '+');
  // "+ Dec 14 00:22:41 ", the utility log's stamp.
  LogFile& ShortStamp(const Clock& clock);
  void EndLine();

  uint64_t bytes() const { return written_ + buffer_.size(); }

 private:
  void Flush();

  std::FILE* file_;
  std::string path_;
  std::string buffer_;
  uint64_t written_ = 0;
};

}  // namespace boardgen
