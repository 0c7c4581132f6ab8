/*
 * Passes the command line, program name included, to RunProgram and returns its exit status.
 */
#include <string>
#include <vector>

#include "app/program.h"

int main(int argc, char** argv) {
  return hubtally::RunProgram(std::vector<std::string>(argv, argv + argc));
}
