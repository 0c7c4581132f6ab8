// Small files read whole: a report read back, a state file of a few bytes.
#pragma once

#include <string>

namespace hubtally {

// Reads the file `path` into `contents`. Returns 0 or the error number of
// the step that failed (what was read so far is then left in `contents`).
int ReadWholeFile(const std::string& path, std::string& contents);

}  // namespace hubtally
