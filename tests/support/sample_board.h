// Helpers for end-to-end tests on a copy of the sample board: the copy
// itself, and the check that an activity log still reads as one.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace hubtally {

// The sample run directory (qvx.ini naming hostlogs/ and logs/, the five
// host logs) copied into `dir`.
inline void CopySampleBoard(const TempDir& dir) {
  std::filesystem::copy(std::string(HUBTALLY_SOURCE_DIR) + "/examples/board", dir.path(),
                        std::filesystem::copy_options::recursive);
}

// Empty when every line of `text` begins with a time stamp
// ("2018 Mar 07 09:05:03") or is the header's separator line, and the last line is
// ended; else what is wrong.
inline std::string ActivityLogProblem(const std::string& text) {
  if (text.empty()) return "the activity log is empty";
  if (text.back() != '\n') return "the last line is not ended";
  static constexpr std::string_view kShape = "9999 Aaa 99 99:99:99";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line(text.data() + start, end - start);
    bool stamped = line.size() >= kShape.size();
    for (size_t i = 0; stamped && i < kShape.size(); ++i) {
      char k = kShape[i], c = line[i];
      stamped = k == '9'   ? (c >= '0' && c <= '9')
                : k == 'A' ? (c >= 'A' && c <= 'Z')
                : k == 'a' ? (c >= 'a' && c <= 'z')
                           : c == k;
    }
    if (!stamped && !line.starts_with(" -=-=-=")) return "unreadable line: " + std::string(line);
    start = end + 1;
  }
  return {};
}

}  // namespace hubtally
