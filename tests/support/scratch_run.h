// A scratch run directory for unit tests: the working directory while the
// test lasts, with the activity log open in it.
#pragma once

#include <string>

#include "base/activity_log.h"
#include "support/temp_dir.h"

namespace hubtally {

struct ScratchRun {
  ScratchRun() : cd(dir.path()) { log.Open("hubtally.log"); }

  // The activity log so far, each line without its 20-character time stamp.
  std::string LogEvents() {
    log.Close();
    std::string text = dir.Read("hubtally.log"), out;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end - start);
      out += (line.size() >= 20 ? line.substr(20) : line) + "\n";
      start = end + 1;
    }
    log.Open("hubtally.log");
    return out;
  }

  TempDir dir;
  DirectoryChange cd;
  ActivityLog log;
};

}  // namespace hubtally
