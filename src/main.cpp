#include <string>
#include <vector>

#include "control/driver.h"

int main(int argc, char** argv) {
  return hubtally::RunProgram(std::vector<std::string>(argv, argv + argc));
}
