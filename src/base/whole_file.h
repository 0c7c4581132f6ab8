// Small files read whole: a report read back, a state file of a few bytes.
#pragma once

#include <cstddef>
#include <string>

namespace hubtally {

// The most a file read whole may hold: far more than a report or a state
// file, and little enough that the memory of a run stays small whatever
// lies in the file's place.
inline constexpr size_t kWholeFileMost = size_t{16} << 20;

// Reads the file `path` into `contents`. Returns 0 or the error number of
// the step that failed (what was read so far is then left in `contents`):
// EFBIG for a file of more than `most` bytes (its first `most` are left),
// ENOMEM when memory runs out.
int ReadWholeFile(const std::string& path, std::string& contents, size_t most = kWholeFileMost);

}  // namespace hubtally
