// The command line: one-letter mode arguments, the echomail sort choice and
// the day count, read into the run flags; and the help screen.
#pragma once

#include <ostream>

#include "control/run.h"

namespace hubtally {

enum class Arguments { kRun, kHelp };

// Reads run.arguments into the run flags. Returns kHelp when there is no
// argument at all or at the first "H", "h" or "?" (later ones unexamined).
Arguments ReadArguments(Run& run);

// The help screen's lines (LOGMAINTHELP writes them to the console).
void WriteHelpScreen(const Run& run, std::ostream& out);

}  // namespace hubtally
