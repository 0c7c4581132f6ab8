// The one way a run ends early. A step that cannot go on throws Halt with the
// console lines to show and, when the activity log is to record it, the error
// text of the section start; the driver catches it once, at the top, and
// performs the orderly stop (PROGRAMHALT).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hubtally {

struct Halt {
  std::vector<std::string> console;  // one entry a line, written to standard error
  std::string log_text;              // section-start text for the activity log, or empty
};

// The system's description of an error number, as a sysop reads it: a missing
// file reads "File not found", everything else as the C library words it.
std::string ErrorText(int error_number);

// The stop for an unexpected input/output error: the error's description,
// then the path of the file it concerns.
[[noreturn]] void ThrowIoError(int error_number, const std::string& path);

}  // namespace hubtally
