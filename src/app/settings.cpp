#include "app/settings.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "base/executor.h"
#include "base/line_reader.h"
#include "base/run_error.h"
#include "base/text_field.h"

namespace hubtally {
namespace {

// When `line` begins with `key`, removes the key and says so.
bool TakeKey(std::string_view& line, std::string_view key) {
  if (!BeginsWith(line, key)) return false;
  line.remove_prefix(key.size());
  return true;
}

// A path setting ends at a NUL byte, which no file name can hold. Kept, it
// would cut every name built on the setting short there, and the names
// appended after it would be lost: "LogPath=qvx.ini" with a NUL after it
// would have the activity log renamed over the settings file itself.
std::string_view PathValue(std::string_view value) { return value.substr(0, value.find('\0')); }

// The value of a key newer than the report keys, without the spaces and
// tabs around it: "WebPage=www/index.html " names index.html, not a file
// whose name ends in a space nobody sees.
std::string_view Trimmed(std::string_view value) {
  constexpr std::string_view kBlanks = " \t";
  size_t first = value.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(kBlanks) - first + 1);
}
std::string_view TrimmedPath(std::string_view value) { return Trimmed(PathValue(value)); }

// A link expected to connect, once however often it is named; an empty
// Link= names none.
void AddExpectedLink(std::vector<std::string>& links, std::string_view address) {
  if (address.empty() || std::find(links.begin(), links.end(), address) != links.end()) return;
  links.emplace_back(address);
}

// The keys of the outputs beyond the reports, on the line as it stands.
void ApplyOutputKey(Settings& settings, std::string_view line) {
  PostSettings& post = settings.post;
  if (TakeKey(line, "History=")) settings.history_path = TrimmedPath(line);
  if (TakeKey(line, "WebPage=")) settings.web_page_path = TrimmedPath(line);
  if (TakeKey(line, "Metrics=")) settings.metrics_path = TrimmedPath(line);
  if (TakeKey(line, "PostEcho=")) post.echo = Trimmed(line);
  if (TakeKey(line, "PostDir=")) post.dir = TrimmedPath(line);
  if (TakeKey(line, "PostFrom=")) post.from = Trimmed(line);
  if (TakeKey(line, "PostTo=")) post.to = Trimmed(line);
  if (TakeKey(line, "PostPassword=")) post.password = Trimmed(line);
  if (TakeKey(line, "PostCharset=")) post.charset = Trimmed(line);
  if (TakeKey(line, "Link=")) AddExpectedLink(settings.expected_links, Trimmed(line));
}

// The byte-order mark some editors put at the start of a UTF-8 file; left
// there, it would hide the first line's key.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A number of threads, 1 to kMostThreads, written in decimal with no sign;
// 0 for anything else.
int ThreadCount(std::string_view text) {
  if (text.empty() || text.size() > 2) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kMostThreads ? n : 0;
}

// The keys of how the run works, on the line as it stands, their values
// trimmed as the output keys' are.
void ApplyRunKey(Settings& settings, std::string_view line) {
  if (!TakeKey(line, "Threads=")) return;
  settings.threads = ThreadCount(Trimmed(line));
  settings.threads_misread = settings.threads == 0;
}

}  // namespace

int ThreadsOfRun(const Settings& settings) {
  if (settings.threads > 0) return settings.threads;
  if (const char* value = std::getenv(kThreadsVariable)) {
    if (int n = ThreadCount(value); n > 0) return n;
  }
  return std::min(CoresAvailable(), kMostThreads);
}

void ApplySettingsLine(Settings& settings, std::string_view line) {
  ApplyOutputKey(settings, line);
  ApplyRunKey(settings, line);
  if (TakeKey(line, "BBS=")) settings.board_name = line;
  if (TakeKey(line, "Sysop=")) settings.sysop = line;
  if (TakeKey(line, "LogPath=")) settings.activity_log_dir = PathValue(line);
  if (TakeKey(line, "OrvaneLogs=")) settings.host_log_dir = PathValue(line);
  if (TakeKey(line, "NetAddress=")) settings.own_addresses.push_back(ParseOwnAddress(line));
  if (TakeKey(line, "EchoExclude=")) settings.excluded_echoes.emplace_back(line);
  if (TakeKey(line, "NetworkExclude=")) settings.excluded_networks.emplace_back(line);
}

Settings ReadSettings() {
  Settings settings;
  LineReader file;
  file.IgnoreStopRequests();  // read whole: the activity log, not open yet, records a stop
  if (int error = file.Open(kSettingsFile); error != 0) {
    std::cerr << FileHandlingErrorLine(ErrorText(error)) << std::endl;
    return settings;
  }
  try {
    std::string_view line;
    if (file.Next(line)) {
      if (BeginsWith(line, kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
      ApplySettingsLine(settings, line);
    }
    while (file.Next(line)) ApplySettingsLine(settings, line);
  } catch (const RunError& error) {
    // A read that fails part-way: say so and go on with what was read.
    std::cerr << error.console_lines().front() << std::endl;
  }
  if (settings.threads_misread) {
    std::cerr << "qvx.ini: Threads= takes a number from 1 to " << kMostThreads
              << "; the run goes on as without it" << std::endl;
  }
  return settings;
}

}  // namespace hubtally
