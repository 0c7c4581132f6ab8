#include "control/config.h"

#include <iostream>
#include <string>

#include "collect/field.h"
#include "collect/line_reader.h"
#include "control/halt.h"
#include "control/number.h"

namespace hubtally {
namespace {

// When `line` begins with `key`, removes the key and says so.
bool TakeKey(std::string_view& line, std::string_view key) {
  if (!BeginsWith(line, key)) return false;
  line.remove_prefix(key.size());
  return true;
}

// The text after the first `c`, or all of `text` when it holds none.
std::string_view AfterOrWhole(std::string_view text, char c) {
  size_t at = text.find(c);
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

// A path setting ends at a NUL byte, which no file name can hold. Kept, it
// would cut every name built on the setting short there, and the names
// appended after it would be lost: "LogPath=qvx.ini" with a NUL after it
// would have the activity log renamed over the settings file itself.
std::string_view PathValue(std::string_view value) {
  return value.substr(0, value.find('\0'));
}

}  // namespace

NETADDRESSRECORD ParseNetAddress(std::string_view value) {
  NETADDRESSRECORD a;
  a.ZONE = ReadWholeNumber(value);
  a.NET = ReadWholeNumber(AfterOrWhole(value, ':'));
  a.NODE = ReadWholeNumber(AfterOrWhole(value, '/'));
  a.DOMAIN = std::string(UpTo(AfterOrWhole(value, '@'), " ").substr(0, 8));
  a.zone_text = std::to_string(a.ZONE);
  a.address_text = a.zone_text + ":" + std::to_string(a.NET) + "/" + std::to_string(a.NODE);
  return a;
}

void ApplyConfigLine(Run& run, std::string_view line) {
  if (TakeKey(line, "BBS=")) run.BBSNAME = line;
  if (TakeKey(line, "Sysop=")) run.SYSOP = line;
  if (TakeKey(line, "LogPath=")) run.LOGSPATH = PathValue(line);
  if (TakeKey(line, "OrvaneLogs=")) run.ORVANELOGS = PathValue(line);
  if (TakeKey(line, "NetAddress=")) run.NETADDRESS.push_back(ParseNetAddress(line));
  if (TakeKey(line, "EchoExclude=")) run.ECHOEXCLUDE.emplace_back(line);
  if (TakeKey(line, "NetworkExclude=")) run.NETWORKEXCLUDE.emplace_back(line);
}

void READCONFIGFILE(Run& run) {
  LineReader file;
  int error = file.Open(CONFIGFILE);
  if (error != 0) {
    std::cerr << "File handling error occurred. Details: " << ErrorText(error) << std::endl;
    return;
  }
  try {
    std::string_view line;
    while (file.Next(line)) ApplyConfigLine(run, line);
  } catch (const Halt& halt) {
    // A read that fails part-way: say so and go on with what was read.
    std::cerr << halt.console.front() << std::endl;
  }
}

}  // namespace hubtally
