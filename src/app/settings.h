// qvx.ini: the board's settings, one key=value line each, in the run
// directory. Read once at start-up; const for the rest of the run.
//
// The report keys (BBS=, Sysop=, LogPath=, OrvaneLogs=, NetAddress=,
// EchoExclude=, NetworkExclude=) take everything after the "=", spaces
// included, as they always have: existing files rely on it. Every later key
// (the outputs' History=, WebPage=, Metrics=, the Post keys and Link=, and any key
// added after them) takes its value without the spaces and tabs around it.
// A UTF-8 byte-order mark at the start of the file is passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/own_addresses.h"

namespace hubtally {

inline constexpr const char* kSettingsFile = "qvx.ini";

// Where and how the reports are posted into an echo as a packet; off while
// the echo is empty.
struct PostSettings {
  std::string echo;      // PostEcho=: the echo's tag
  std::string dir;       // PostDir=: the directory the packet goes to
  std::string from;      // PostFrom=: empty for the sysop's name
  std::string to;        // PostTo=: empty for "All"
  std::string password;  // PostPassword=: the packet password, at most 8 characters
  std::string charset;   // PostCharset=: CP437 (empty) or UTF-8
};

struct Settings {
  std::string board_name;        // BBS=: the heading of every report
  std::string sysop;             // Sysop=: in no report; the posted reports' sender
  std::string activity_log_dir;  // LogPath=: where a normal end moves the activity log; a prefix
  std::string host_log_dir;      // OrvaneLogs=: the host's log directory; a prefix
  OwnAddresses own_addresses;    // NetAddress=, in file order
  std::vector<std::string> excluded_echoes;    // EchoExclude=
  std::vector<std::string> excluded_networks;  // NetworkExclude=

  // Outputs beyond the reports, each off while its key is absent or empty.
  // Paths are relative to the run directory unless absolute.
  std::string history_path;   // History=: the day history database
  std::string web_page_path;  // WebPage=: the board's statistics page
  std::string metrics_path;   // Metrics=: the Prometheus textfile
  PostSettings post;
  // Link=: the links expected to connect every day, one line each, the
  // address as the node report writes it; in file order, each once.
  std::vector<std::string> expected_links;

  // Threads=: how many threads read the host logs, the main thread's among
  // them (1 to kMostThreads); 0 when unset, or set to anything else, which
  // `threads_misread` then tells.
  int threads = 0;
  bool threads_misread = false;
};

inline constexpr int kMostThreads = 64;

// The environment variable that stands in for an unset Threads=: the suite
// sets it to run every run on a number of threads of its own choosing.
inline constexpr const char* kThreadsVariable = "HUBTALLY_THREADS";

// The threads a run reads its logs on: Threads=, else HUBTALLY_THREADS from
// the environment when it holds a number from 1 to kMostThreads, else the
// cores the process may run on (at most kMostThreads).
int ThreadsOfRun(const Settings& settings);

// Reads qvx.ini from the working directory. A file that cannot be opened or
// read is reported on standard error and what was read stands.
Settings ReadSettings();

// Applies one line of the file. The report keys are tested in table order,
// each removing its key before the later tests see the line ("BBS=LogPath=x"
// sets both); the keys of the other outputs are tested on the line as it
// stands, so they never change what the report keys read.
void ApplySettingsLine(Settings& settings, std::string_view line);

}  // namespace hubtally
