/*
 * Formats log lines into one in-memory buffer and hands it to the file in large blocks. Callers
 * chain pieces and close each line with EndLine, which flushes once enough has piled up; the
 * destructor writes the remainder, so the file is complete only after the object is gone. A failed
 * open, write or close prints a message and ends the process with status 1.
 */
#include "log_file.h"

#include <cstdlib>
#include <iostream>

namespace boardgen {
namespace {

constexpr size_t kFlushAt = 1 << 20;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Civil {
  int year, month, day, hour, minute, second;
};

// Calendar date of a day count since 1970-01-01 (proleptic Gregorian).
Civil FromSeconds(int64_t since_2026) {
  // The sum must not be negative, because the division and remainder below truncate toward zero.
  int64_t t = since_2026 + 1767225600;  // 2026-01-01 00:00:00 UTC
  int64_t days = t / 86400, rest = t % 86400;
  // Counts days from 1 March of year 0, so a leap day falls at the end of its year. For since_2026
  // = 0, days goes from 20454 to 739922, era is 5, yoe 25, doy 306 and mp 10, which gives
  // 2026-01-01.
  days += 719468;
  int64_t era = days / 146097;
  int64_t doe = days - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began in March, so they belong to the next calendar
  // year.
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year,
          month,
          day,
          static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60),
          static_cast<int>(rest % 60)};
}

void TwoDigits(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

void Time(std::string& out, const Civil& c) {
  TwoDigits(out, c.hour);
  out.push_back(':');
  TwoDigits(out, c.minute);
  out.push_back(':');
  TwoDigits(out, c.second);
  out.push_back(' ');
}

}  // namespace

LogFile::LogFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")), path_(path) {
  if (!file_) {
    std::cerr << "boardgen: cannot create " << path << '\n';
    std::exit(1);
  }
  buffer_.reserve(kFlushAt + 4096);
}

LogFile::~LogFile() {
  Flush();
  // fclose writes out what stdio still holds, so a full disk may show up only here.
  if (std::fclose(file_) != 0) {
    std::cerr << "boardgen: cannot write " << path_ << '\n';
    std::exit(1);
  }
}

void LogFile::Flush() {
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    std::cerr << "boardgen: cannot write " << path_ << '\n';
    std::exit(1);
  }
  // Added before the clear, so bytes() gives the same total before and after a flush.
  written_ += buffer_.size();
  buffer_.clear();
}

LogFile& LogFile::Int(int64_t value) {
  buffer_.append(std::to_string(value));
  return *this;
}

LogFile& LogFile::Grouped(int64_t value) {
  std::string digits = std::to_string(value);
  // The leading group takes the digits left over from groups of three: 1234567 has 7 digits, so
  // first is 1.
  size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  buffer_.append(digits, 0, first);
  for (size_t at = first; at < digits.size(); at += 3) {
    buffer_.push_back(',');
    buffer_.append(digits, at, 3);
  }
  return *this;
}

LogFile& LogFile::Hex(uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Starts at the highest requested digit; bits above digits * 4 are dropped.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    buffer_.push_back(kDigits[(value >> shift) & 15]);
  }
  return *this;
}

LogFile& LogFile::Stamp(const Clock& clock, char lead) {
  Civil c = FromSeconds(clock.seconds);
  buffer_.push_back(lead);
  buffer_.push_back(' ');
  buffer_.append(std::to_string(c.year));
  buffer_.push_back('.');
  TwoDigits(buffer_, c.month);
  buffer_.push_back('.');
  TwoDigits(buffer_, c.day);
  buffer_.push_back(' ');
  Time(buffer_, c);
  return *this;
}

LogFile& LogFile::ShortStamp(const Clock& clock) {
  Civil c = FromSeconds(clock.seconds);
  buffer_.append("+ ");
  buffer_.append(kMonths[c.month - 1]);
  buffer_.push_back(' ');
  TwoDigits(buffer_, c.day);
  buffer_.push_back(' ');
  Time(buffer_, c);
  return *this;
}

void LogFile::EndLine() {
  buffer_.push_back('\n');
  if (buffer_.size() >= kFlushAt) Flush();
}

}  // namespace boardgen
