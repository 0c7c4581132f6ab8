/*
 * Turns the command line into flags on the Run object and prints the help text. ReadArguments goes
 * through the arguments from left to right and tells the caller whether to run or to show help;
 * WriteHelpScreen then writes to whatever stream it is given.
 */
#include "control/args.h"

#include <string_view>

#include "control/number.h"

namespace hubtally {
namespace {

constexpr std::string_view kHelpRule =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
constexpr std::string_view AUTHOR = "Written and kept by the hubtally team";

}  // namespace

// With no arguments it returns before touching a flag. Otherwise the echo, node and sort flags are
// cleared first, while the M, T and L flags and the day count keep their values unless an argument
// sets them.
Arguments ReadArguments(Run& run) {
  if (run.arguments.empty()) return Arguments::kHelp;
  run.ECHOBOOL = run.NODEBOOL = false;
  run.ESORTMESS = run.ESORTNET = run.ESORTDUPE = run.ESORTOUT = run.ESORTECHO = false;
  for (const std::string& arg : run.arguments) {
    // Matches on the first letter alone, since the number is part of the argument: "D7" passes "7"
    // on. When several are given, the last one wins.
    if (!arg.empty() && (arg[0] == 'D' || arg[0] == 'd')) {
      run.REPORTDATE = ReadWholeNumber(std::string_view(arg).substr(1));
    }
    // Compares the whole argument, so "NE" or "E6" matches nothing and is passed over silently.
    auto is = [&arg](std::string_view a, std::string_view b) { return arg == a || arg == b; };
    // A plain "E" means the same as "E1". Sort flags add up: "E1 E3" leaves both ESORTMESS and
    // ESORTDUPE set.
    if (is("E", "e") || is("E1", "e1")) {
      run.ECHOBOOL = run.ESORTMESS = true;
    } else if (is("E2", "e2")) {
      run.ECHOBOOL = run.ESORTNET = true;
    } else if (is("E3", "e3")) {
      run.ECHOBOOL = run.ESORTDUPE = true;
    } else if (is("E4", "e4")) {
      run.ECHOBOOL = run.ESORTOUT = true;
    } else if (is("E5", "e5")) {
      run.ECHOBOOL = run.ESORTECHO = true;
    } else if (is("N", "n")) {
      run.NODEBOOL = true;
    } else if (is("M", "m")) {
      run.MAILBOOL = true;
    } else if (is("T", "t")) {
      run.ONETBOOL = true;
    } else if (is("L", "l")) {
      run.LOGBOOL = true;
    } else if (is("H", "h") || arg == "?") {
      // Flags set by earlier arguments stay set.
      return Arguments::kHelp;
    }
  }
  return Arguments::kRun;
}

void WriteHelpScreen(const Run& run, std::ostream& out) {
  out << kHelpRule << '\n'
      << kPROG << ' ' << run.VER << '\n'
      << '\n'
      << "Command Line Parameters:\n"
      << " L   - Perform Log Backup\n"
      << " E#  - Create Detailed Echo Report\n"
      << "       Sort Echo Report by:\n"
      << "       1 - Incoming Message count\n"
      << "       2 - Message Network\n"
      << "       3 - Duplicate Message count\n"
      << "       4 - Outbound Message count\n"
      << "       5 - Echo Name\n"
      << " N   - Create Detailed Node Report\n"
      << " T   - Generate a list of other networks\n"
      << " M   - Generate a list of mailers used to connect\n"
      << " D   - Number of day of information on reports\n"
      << " H   - This help file :)\n"
      << '\n'
      << "Example...   ";
  // Compares just the first five characters, so text after "Linux" does not matter, and a shorter
  // SYSOS simply fails to match.
  if (std::string_view(run.SYSOS).substr(0, 5) == "Linux") {
    out << run.SYSOS << ":\n"
        << "./hubtally D7 N E1 L T M\n";
  }
  out << "     This will run all five modes while sorting the echo report\n"
      << "     by the number of incoming messages, and report will contain\n"
      << "     7 days of information.\n"
      << '\n'
      << AUTHOR << '\n'
      << kHelpRule << '\n'
      << '\n';
  out.flush();
}

}  // namespace hubtally
