// qvx.ini: the board's settings as key=value lines in the run directory.
#pragma once

#include <string_view>

#include "control/run.h"

namespace hubtally {

inline constexpr const char* CONFIGFILE = "qvx.ini";

// Reads qvx.ini from the working directory into the run. A file that cannot
// be opened or read is reported on standard error and the run goes on with
// what was read.
void READCONFIGFILE(Run& run);

// Applies one line of the file to the run (the key tests, in table order,
// each removing its key before the later tests see the line).
void ApplyConfigLine(Run& run, std::string_view line);

// Parses a "NetAddress=" value (zone:net/node@domain).
NETADDRESSRECORD ParseNetAddress(std::string_view value);

}  // namespace hubtally
