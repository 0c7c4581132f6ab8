// The day a nightly run's logs cover: yesterday, by the local calendar. The
// L mode names its backup directory after it (year/month/day, numbers
// without leading zeros).
#pragma once

#include <ctime>
#include <string>

namespace hubtally {

struct BackupDay {
  std::string year, month, day;  // "2018", "3", "7"
};

// The day before the moment `now`, local time.
BackupDay DayBefore(std::time_t now);

}  // namespace hubtally
