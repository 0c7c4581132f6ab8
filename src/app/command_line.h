// The command line: one-letter mode arguments, the echomail sorts and the day
// count; and the help screen.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/program_identity.h"
#include "report/echo_sort.h"

namespace hubtally {

// What the arguments select; fixed once read.
struct Options {
  bool echo = false;       // E, E1 .. E5
  bool nodes = false;      // N
  bool mailers = false;    // M
  bool addresses = false;  // T
  bool backup = false;     // L
  EchoSorts echo_sorts;
  int32_t day_count = 0;  // D<n>: the days of information the reports are meant to hold
};

enum class CommandLine { kRun, kHelp };

// Reads the arguments (the program's path not among them) into `options`.
// Arguments are whole words, matched exactly; an argument that matches
// nothing is ignored. Returns kHelp when there is no argument at all or at
// the first "H", "h" or "?" (later ones unexamined).
CommandLine ReadCommandLine(const std::vector<std::string>& arguments, Options& options);

// The help screen.
void WriteHelpScreen(const ProgramIdentity& program, std::ostream& out);

}  // namespace hubtally
