// What the program writes on standard output (the help screen, --help,
// --version, the completion line) is what a caller reads; a write there that
// failed (a full disk, a closed pipe, /dev/full) is an error like any other,
// not a quiet success.
#pragma once

#include <ostream>

namespace hubtally {

// Flushes `out`, standard output. When a write to it failed, now or since
// the text was handed to it, writes one line to `err` ("Could not write to
// standard output: " and the reason) and returns false.
bool FlushStandardOutput(std::ostream& out, std::ostream& err);

}  // namespace hubtally
