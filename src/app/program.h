// The program: start-up, the selected modes in the fixed order E, N, M, T,
// L, and the three ways a run ends.
#pragma once

#include <string>
#include <vector>

namespace hubtally {

// Runs the whole program for the given argument list (the program's own path
// first) and returns the exit status.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace hubtally
