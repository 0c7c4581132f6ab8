// qvx.ini: the board's settings, one key=value line each, in the run
// directory. Read once at start-up; const for the rest of the run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/own_addresses.h"

namespace hubtally {

inline constexpr const char* kSettingsFile = "qvx.ini";

struct Settings {
  std::string board_name;        // BBS=: the heading of every report
  std::string sysop;             // Sysop=: kept, printed nowhere
  std::string activity_log_dir;  // LogPath=: where a normal end moves the activity log; a prefix
  std::string host_log_dir;      // OrvaneLogs=: the host's log directory; a prefix
  OwnAddresses own_addresses;    // NetAddress=, in file order
  std::vector<std::string> excluded_echoes;    // EchoExclude=
  std::vector<std::string> excluded_networks;  // NetworkExclude=
};

// Reads qvx.ini from the working directory. A file that cannot be opened or
// read is reported on standard error and what was read stands.
Settings ReadSettings();

// Applies one line of the file (the key tests, in table order, each removing
// its key before the later tests see the line: "BBS=LogPath=x" sets both).
void ApplySettingsLine(Settings& settings, std::string_view line);

}  // namespace hubtally
