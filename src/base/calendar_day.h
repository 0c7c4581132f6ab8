// A day of the calendar, as the day history keys it: counted in days so that
// windows and the weeks before them are plain subtraction (across month and
// year ends alike), and written 'YYYY-MM-DD', which sorts as the days do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/backup_day.h"

namespace hubtally {

class CalendarDay {
 public:
  CalendarDay() = default;  // 1970-01-01
  // The day of year/month/day, or nothing when there is no such day
  // (month 13, 30 February) or the year is outside 1..9999.
  static std::optional<CalendarDay> FromDate(int32_t year, int32_t month, int32_t day);
  // The day written 'YYYY-MM-DD' (exactly ten characters), or nothing.
  static std::optional<CalendarDay> FromText(std::string_view text);
  // The backup day's year, month and day as the L mode names them.
  static std::optional<CalendarDay> FromBackupDay(const BackupDay& day);

  std::string Text() const;  // 'YYYY-MM-DD'
  // The day as the L mode names its levels: "2026/3/7".
  std::string BackupPath() const;

  CalendarDay Plus(int32_t days) const { return CalendarDay(number_ + days); }
  int32_t DaysSince(CalendarDay earlier) const { return number_ - earlier.number_; }
  bool operator==(const CalendarDay&) const = default;
  bool operator<(const CalendarDay& later) const { return number_ < later.number_; }

 private:
  explicit CalendarDay(int32_t number) : number_(number) {}
  int32_t number_ = 0;  // days since 1970-01-01
};

}  // namespace hubtally
