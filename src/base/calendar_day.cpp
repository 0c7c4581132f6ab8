/*
 * Converts between written dates and a count of days from 1970-01-01. FromText and FromBackupDay
 * turn their parts into numbers through DigitsValue and leave the calendar check to FromDate; Text
 * and BackupPath turn the count back into year, month and day.
 */
#include "base/calendar_day.h"

#include <chrono>

#include "base/number.h"

namespace hubtally {
namespace {

namespace chrono = std::chrono;

// Digits only, no sign or space: ReadWholeNumber alone would take "+7" or " 7".
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<int32_t> DigitsValue(std::string_view text) {
  // Nine digits reach at most 999999999, which fits int32_t; ten might not.
  if (!AllDigits(text) || text.size() > 9) return std::nullopt;
  return ReadWholeNumber(text);
}

void AppendPadded(std::string& out, int value, size_t width) {
  std::string digits = std::to_string(value);
  // A value already as wide as `width` is left whole: with width 2, 7 gives "07" and 12 stays
  // "12".
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

std::optional<CalendarDay> CalendarDay::FromDate(int32_t year, int32_t month, int32_t day) {
  // The ranges are checked before the casts below, since a negative number would wrap when made
  // unsigned and chrono's month and day hold only small values.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  chrono::year_month_day date{chrono::year(year), chrono::month(static_cast<unsigned>(month)),
                              chrono::day(static_cast<unsigned>(day))};
  // Catches days the month lacks, such as 30 February, which sys_days would otherwise count on
  // into March.
  if (!date.ok()) return std::nullopt;
  return CalendarDay(static_cast<int32_t>(chrono::sys_days(date).time_since_epoch().count()));
}

std::optional<CalendarDay> CalendarDay::FromText(std::string_view text) {
  // With the length and both dashes fixed, the substr calls below stay in range and "2026-3-7" is
  // refused.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto year = DigitsValue(text.substr(0, 4));
  auto month = DigitsValue(text.substr(5, 2));
  auto day = DigitsValue(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  return FromDate(*year, *month, *day);
}

std::optional<CalendarDay> CalendarDay::FromBackupDay(const BackupDay& day) {
  // No widths are asked for here, so "3" and "03" both give March.
  auto year = DigitsValue(day.year);
  auto month = DigitsValue(day.month);
  auto day_of_month = DigitsValue(day.day);
  if (!year || !month || !day_of_month) return std::nullopt;
  return FromDate(*year, *month, *day_of_month);
}

std::string CalendarDay::Text() const {
  chrono::year_month_day date{chrono::sys_days(chrono::days(number_))};
  std::string out;
  AppendPadded(out, static_cast<int>(date.year()), 4);
  out += '-';
  AppendPadded(out, static_cast<int>(static_cast<unsigned>(date.month())), 2);
  out += '-';
  AppendPadded(out, static_cast<int>(static_cast<unsigned>(date.day())), 2);
  return out;
}

std::string CalendarDay::BackupPath() const {
  chrono::year_month_day date{chrono::sys_days(chrono::days(number_))};
  // Without padding, unlike Text, so these paths don't sort as the days do: "2026/10/1" comes
  // before "2026/9/1".
  return std::to_string(static_cast<int>(date.year())) + "/" +
         std::to_string(static_cast<unsigned>(date.month())) + "/" +
         std::to_string(static_cast<unsigned>(date.day()));
}

}  // namespace hubtally
