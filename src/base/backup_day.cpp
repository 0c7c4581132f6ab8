#include "base/backup_day.h"

namespace hubtally {

BackupDay DayBefore(std::time_t now) {
  std::tm tm{};
  localtime_r(&now, &tm);
  tm.tm_mday -= 1;
  tm.tm_isdst = -1;
  tm.tm_hour = 12;  // away from any change of clocks at midnight
  std::mktime(&tm);
  return {std::to_string(tm.tm_year + 1900), std::to_string(tm.tm_mon + 1),
          std::to_string(tm.tm_mday)};
}

}  // namespace hubtally
