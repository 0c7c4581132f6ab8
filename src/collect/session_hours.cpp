#include "collect/session_hours.h"

#include <algorithm>
#include <array>

namespace hubtally {
namespace {

// A byte's value as a decimal digit: 0 to 9 for a digit, 10 or more for
// any other byte.
constexpr unsigned StampDigit(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

// The number of the two digits at `at` (which the caller has checked lies
// within the text); kNoNumber when either is no digit.
constexpr unsigned kNoNumber = 100;
unsigned StampTwoDigits(const char* text, size_t at) {
  const unsigned tens = StampDigit(text[at]), ones = StampDigit(text[at + 1]);
  return tens < 10 && ones < 10 ? tens * 10 + ones : kNoNumber;
}

bool IsStampMonth(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::find(kMonths.begin(), kMonths.end(), name) != kMonths.end();
}

// Where the time of the line's leading stamp begins (the space before
// HH:MM:SS), after "+ 2026.12.11" or "+ Dec 11" ("+ Dec  1"); 0 when the
// line begins with neither. The line is then long enough for the time.
size_t StampTimeAt(std::string_view line) {
  constexpr size_t kNumericTime = 12, kNamedTime = 8;
  if (line.size() < kNamedTime + 9 || line[0] != '+' || line[1] != ' ') return 0;
  const char* text = line.data();
  if (StampDigit(text[2]) < 10) {
    if (line.size() < kNumericTime + 9 || StampDigit(text[3]) >= 10 || StampDigit(text[4]) >= 10 ||
        StampDigit(text[5]) >= 10 || text[6] != '.' || text[9] != '.') {
      return 0;
    }
    const unsigned month = StampTwoDigits(text, 7), day = StampTwoDigits(text, 10);
    return month - 1 < 12 && day - 1 < 31 ? kNumericTime : 0;
  }
  if (!IsStampMonth(line.substr(2, 3)) || text[5] != ' ') return 0;
  const unsigned day = text[6] != ' '             ? StampTwoDigits(text, 6)
                       : StampDigit(text[7]) < 10 ? StampDigit(text[7])
                                                  : kNoNumber;
  return day - 1 < 31 ? kNamedTime : 0;
}

}  // namespace

std::optional<int32_t> StampHour(std::string_view line) {
  const size_t at = StampTimeAt(line);
  const char* text = line.data();
  if (at == 0 || text[at] != ' ' || text[at + 3] != ':' || text[at + 6] != ':') {
    return std::nullopt;
  }
  const unsigned hour = StampTwoDigits(text, at + 1), minute = StampTwoDigits(text, at + 4),
                 second = StampTwoDigits(text, at + 7);
  if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  return static_cast<int32_t>(hour);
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
