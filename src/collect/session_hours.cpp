#include "collect/session_hours.h"

#include <algorithm>
#include <array>

namespace hubtally {
namespace {

// A decimal digit's value, or -1.
constexpr int StampDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The number of the two digits at `at` (which the caller has checked lies
// within the text), or -1.
int StampTwoDigits(std::string_view text, size_t at) {
  const int tens = StampDigit(text[at]), ones = StampDigit(text[at + 1]);
  return tens < 0 || ones < 0 ? -1 : tens * 10 + ones;
}

bool IsStampMonth(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::find(kMonths.begin(), kMonths.end(), name) != kMonths.end();
}

// Where the time of the line's leading stamp begins (the space before
// HH:MM:SS), after "+ 2026.12.11" or "+ Dec 11" ("+ Dec  1"); 0 when the
// line begins with neither. Only the bytes it returns a place before are
// read, and the line is long enough for the time after it.
size_t StampTimeAt(std::string_view line) {
  constexpr size_t kNumericTime = 12, kNamedTime = 8;
  if (line.size() < kNamedTime + 9 || line[0] != '+' || line[1] != ' ') return 0;
  if (StampDigit(line[2]) >= 0) {
    if (line.size() < kNumericTime + 9 || StampDigit(line[3]) < 0 || StampDigit(line[4]) < 0 ||
        StampDigit(line[5]) < 0 || line[6] != '.' || line[9] != '.') {
      return 0;
    }
    const int month = StampTwoDigits(line, 7), day = StampTwoDigits(line, 10);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 ? kNumericTime : 0;
  }
  if (!IsStampMonth(line.substr(2, 3)) || line[5] != ' ') return 0;
  const int day = line[6] == ' ' ? StampDigit(line[7]) : StampTwoDigits(line, 6);
  return day >= 1 && day <= 31 ? kNamedTime : 0;
}

}  // namespace

std::optional<int32_t> StampHour(std::string_view line) {
  const size_t at = StampTimeAt(line);
  if (at == 0 || line[at] != ' ' || line[at + 3] != ':' || line[at + 6] != ':') {
    return std::nullopt;
  }
  const int hour = StampTwoDigits(line, at + 1), minute = StampTwoDigits(line, at + 4),
            second = StampTwoDigits(line, at + 7);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) {
    return std::nullopt;
  }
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
