/*
 * Turns the argument words into Options and prints the help screen. Each word only adds to the
 * options, so modes can be given in any order and combined. Reading stops at the first help word,
 * and the caller learns from the returned value whether to run or show help.
 */
#include "app/command_line.h"

#include <string_view>

#include "base/number.h"

namespace hubtally {
namespace {

constexpr std::string_view kHelpRule =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
constexpr std::string_view kAuthorCredit = "Written and kept by the hubtally team";

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments, Options& options) {
  if (arguments.empty()) return CommandLine::kHelp;
  for (const std::string& arg : arguments) {
    // Any word beginning with D or d lands here, and what follows the letter is read as the
    // number: "D7" passes "7", a lone "D" passes empty text. With several such words the last one
    // wins.
    if (!arg.empty() && (arg[0] == 'D' || arg[0] == 'd')) {
      options.day_count = ReadWholeNumber(std::string_view(arg).substr(1));
    }
    // The whole word must match, so "E6" or "n1" fits no branch and is passed over without an
    // error.
    auto is = [&arg](std::string_view a, std::string_view b) { return arg == a || arg == b; };
    EchoSorts& sorts = options.echo_sorts;
    if (is("E", "e") || is("E1", "e1")) {
      // Sort flags add up: "E1 E3" sets both by_incoming and by_dupes. A plain "E" means the same
      // as "E1".
      options.echo = sorts.by_incoming = true;
    } else if (is("E2", "e2")) {
      options.echo = sorts.by_network = true;
    } else if (is("E3", "e3")) {
      options.echo = sorts.by_dupes = true;
    } else if (is("E4", "e4")) {
      options.echo = sorts.by_outgoing = true;
    } else if (is("E5", "e5")) {
      options.echo = sorts.by_name = true;
    } else if (is("N", "n")) {
      options.nodes = true;
    } else if (is("M", "m")) {
      options.mailers = true;
    } else if (is("T", "t")) {
      options.addresses = true;
    } else if (is("L", "l")) {
      options.backup = true;
    } else if (is("H", "h") || arg == "?") {
      // Words after this one are not read, but options set by earlier words stay set.
      return CommandLine::kHelp;
    }
  }
  return CommandLine::kRun;
}

void WriteHelpScreen(const ProgramIdentity& program, std::ostream& out) {
  out << kHelpRule << '\n'
      << kProductName << ' ' << program.version << '\n'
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
  // substr cuts at the end of a shorter platform name, so the comparison is just false there.
  if (std::string_view(program.platform).substr(0, 5) == "Linux") {
    out << program.platform << ":\n"
        << "./hubtally D7 N E1 L T M\n";
  }
  out << "     This will run all five modes while sorting the echo report\n"
      << "     by the number of incoming messages, and report will contain\n"
      << "     7 days of information.\n"
      << '\n'
      << kAuthorCredit << '\n'
      << kHelpRule << '\n'
      << '\n';
  out.flush();
}

}  // namespace hubtally
