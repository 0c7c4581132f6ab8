#include "collect/session_hours.h"

#include <array>

namespace hubtally {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of the two digits at `at`, or none.
std::optional<int32_t> TwoDigits(std::string_view text, size_t at) {
  if (at + 2 > text.size() || !IsDigit(text[at]) || !IsDigit(text[at + 1])) return std::nullopt;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool IsMonthName(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::string_view month : kMonths) {
    if (name == month) return true;
  }
  return false;
}

// The length of the date at the start of `text` ("2026.12.11" or "Dec 11",
// "Dec  1"), or none when it is neither.
std::optional<size_t> DateLength(std::string_view text) {
  if (text.size() >= 10 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) &&
      IsDigit(text[3]) && text[4] == '.' && text[7] == '.') {
    const std::optional<int32_t> month = TwoDigits(text, 5), day = TwoDigits(text, 8);
    if (month && day && *month >= 1 && *month <= 12 && *day >= 1 && *day <= 31) return 10;
    return std::nullopt;
  }
  if (text.size() < 6 || !IsMonthName(text.substr(0, 3)) || text[3] != ' ') return std::nullopt;
  const std::optional<int32_t> day =
      text[4] == ' ' && IsDigit(text[5]) ? std::optional<int32_t>(text[5] - '0') : TwoDigits(text, 4);
  if (!day || *day < 1 || *day > 31) return std::nullopt;
  return 6;
}

}  // namespace

std::optional<int32_t> StampHour(std::string_view line) {
  if (line.size() < 2 || line[0] != '+' || line[1] != ' ') return std::nullopt;
  const std::string_view stamp = line.substr(2);
  const std::optional<size_t> date = DateLength(stamp);
  // The time: a space, then HH:MM:SS.
  if (!date || stamp.size() < *date + 9 || stamp[*date] != ' ') return std::nullopt;
  const size_t at = *date + 1;
  const std::optional<int32_t> hour = TwoDigits(stamp, at), minute = TwoDigits(stamp, at + 3),
                               second = TwoDigits(stamp, at + 6);
  if (!hour || !minute || !second || stamp[at + 2] != ':' || stamp[at + 5] != ':') {
    return std::nullopt;
  }
  if (*hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  return hour;
}

void CountAnswered(std::string_view line, SessionHours& hours) {
  if (std::optional<int32_t> hour = StampHour(line)) {
    ++hours.answered[static_cast<size_t>(*hour)];
  } else {
    ++hours.answered_unstamped;
  }
}

void CountPolled(std::string_view line, SessionHours& hours) {
  if (std::optional<int32_t> hour = StampHour(line)) {
    ++hours.polled[static_cast<size_t>(*hour)];
  } else {
    ++hours.polled_unstamped;
  }
}

}  // namespace hubtally
