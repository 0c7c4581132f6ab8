#include "app/settings.h"

#include <iostream>
#include <string>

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

// The keys of the outputs beyond the reports, on the line as it stands.
void ApplyOutputKey(Settings& settings, std::string_view line) {
  PostSettings& post = settings.post;
  if (TakeKey(line, "History=")) settings.history_path = PathValue(line);
  if (TakeKey(line, "WebPage=")) settings.web_page_path = PathValue(line);
  if (TakeKey(line, "Metrics=")) settings.metrics_path = PathValue(line);
  if (TakeKey(line, "PostEcho=")) post.echo = line;
  if (TakeKey(line, "PostDir=")) post.dir = PathValue(line);
  if (TakeKey(line, "PostFrom=")) post.from = line;
  if (TakeKey(line, "PostTo=")) post.to = line;
  if (TakeKey(line, "PostPassword=")) post.password = line;
  if (TakeKey(line, "PostCharset=")) post.charset = line;
}

}  // namespace

void ApplySettingsLine(Settings& settings, std::string_view line) {
  ApplyOutputKey(settings, line);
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
  if (int error = file.Open(kSettingsFile); error != 0) {
    std::cerr << FileHandlingErrorLine(ErrorText(error)) << std::endl;
    return settings;
  }
  try {
    std::string_view line;
    while (file.Next(line)) ApplySettingsLine(settings, line);
  } catch (const RunError& error) {
    // A read that fails part-way: say so and go on with what was read.
    std::cerr << error.console_lines().front() << std::endl;
  }
  return settings;
}

}  // namespace hubtally
