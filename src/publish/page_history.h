// What the web page shows of the day history when one is kept: the last 30
// days of echomail and connections and of sessions by hour, and the problems the trends report
// finds (links that have gone silent, echoes that have gone quiet). The page
// is handed these as they are; where they come from is the history's
// business.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hubtally {

struct PageHistory {
  struct Day {
    std::string day;          // "2026-12-14"
    int64_t echomail = 0;     // echomail messages in and out that day
    int64_t connections = 0;  // connections with every node that day
  };
  // A node or echo with nothing lately, and the last day it had anything
  // (empty when never).
  struct Quiet {
    std::string name;
    std::string last_day;
  };
  // One of the 30 days ending on the backup day, for the heat map of
  // sessions by hour: its sessions answered and polls made in each hour,
  // when its hours are recorded.
  struct HourDay {
    std::string day;  // "2026-12-14"
    bool recorded = false;
    std::array<int64_t, 24> answered{};
    std::array<int64_t, 24> polled{};
  };
  std::vector<Day> days;            // oldest first; the page shows the last 30
  std::vector<Quiet> silent_links;  // nodes that no longer connect
  std::vector<Quiet> quiet_echoes;  // echoes that no longer carry mail
  std::vector<HourDay> hour_days;   // oldest first, the backup day last
};

}  // namespace hubtally
