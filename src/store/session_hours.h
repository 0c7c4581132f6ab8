// The sessions of a day by the hour of their time stamps: the sessions the
// board's server answered (each authentication line of the server logs) and
// the polls it made (each poll line of the poll log). A line whose stamp
// cannot be read counts in no hour; how many there were is kept apart.
#pragma once

#include <array>
#include <cstdint>

namespace hubtally {

inline constexpr int32_t kHoursOfDay = 24;

struct SessionHours {
  std::array<int64_t, kHoursOfDay> answered{};  // by hour, 00 to 23
  std::array<int64_t, kHoursOfDay> polled{};
  int64_t answered_unstamped = 0;  // answered sessions whose stamp could not be read
  int64_t polled_unstamped = 0;

  // Both kinds in `hour`.
  int64_t sessions(int32_t hour) const {
    return answered[static_cast<size_t>(hour)] + polled[static_cast<size_t>(hour)];
  }

  void Add(const SessionHours& more) {
    for (size_t h = 0; h < answered.size(); ++h) {
      answered[h] += more.answered[h];
      polled[h] += more.polled[h];
    }
    answered_unstamped += more.answered_unstamped;
    polled_unstamped += more.polled_unstamped;
  }

  bool operator==(const SessionHours&) const = default;
};

}  // namespace hubtally
