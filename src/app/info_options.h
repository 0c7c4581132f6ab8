// hubtally --help and hubtally --version: the whole usage and the program's
// name and version, on standard output. They are answered before anything
// else happens: no lock, no qvx.ini, no activity log, no file written. Only
// the option alone is one; with other arguments beside it, the word is an
// argument like any other that matches nothing, and the run goes on as it
// always has. The help screen of H and ? is another thing and stays as it
// is.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/program_identity.h"

namespace hubtally {

// When `arguments` (the program's path not among them) are exactly
// "--help" or "--version", writes its text to `out` (standard output) and
// returns the exit status: 0, or 1 when the text could not be written, with
// one line on `err` saying so. Otherwise returns nothing and writes nothing.
std::optional<int> AnswerInfoOption(const std::vector<std::string>& arguments,
                                    const ProgramIdentity& program, std::ostream& out,
                                    std::ostream& err);

// The usage text of --help.
void WriteUsage(const ProgramIdentity& program, std::ostream& out);

}  // namespace hubtally
