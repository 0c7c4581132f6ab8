// Yesterday as the backup names its levels (year, month, day without leading
// zeros), for tests of the L mode.
#pragma once

#include <ctime>
#include <string>

namespace hubtally {

struct DayLevels {
  std::string year, month, day;
  std::string Path() const { return year + "/" + month + "/" + day; }
};

inline DayLevels Yesterday() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  tm.tm_mday -= 1;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  std::mktime(&tm);
  return {std::to_string(tm.tm_year + 1900), std::to_string(tm.tm_mon + 1),
          std::to_string(tm.tm_mday)};
}

// In the last minute of a day the program's yesterday could differ from the test's.
inline bool NearMidnight() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm.tm_hour == 23 && tm.tm_min == 59;
}

}  // namespace hubtally
