// A run in a scratch run directory: the working directory is the run
// directory, RUNPATH names it, the activity log is open there.
#pragma once

#include <string>

#include "control/run.h"
#include "support/temp_dir.h"

namespace hubtally {

struct RunFixture {
  RunFixture() : cd(dir.path()) {
    run.RUNPATH = dir.path();
    run.LOGFILE.Open("hubtally.log");
  }

  // The activity log so far, each line without its 20-character time stamp.
  std::string LogEvents() {
    run.LOGFILE.Close();
    std::string text = dir.Read("hubtally.log"), out;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end - start);
      out += (line.size() >= 20 ? line.substr(20) : line) + "\n";
      start = end + 1;
    }
    run.LOGFILE.Open("hubtally.log");
    return out;
  }

  TempDir dir;
  DirectoryChange cd;
  hubtally::Run run;
};

}  // namespace hubtally
