// Host-log lines of the shapes the collectors meet most, for the
// micro-benchmarks, and a scratch directory to run stores in.
#pragma once

#include <string>
#include <vector>

namespace microbench {

// Lines of a server log, a utility log and a poll log, a few hundred each.
const std::vector<std::string>& ServerLines();
const std::vector<std::string>& UtilityLines();

// `lines` repeated up to about `bytes` bytes, each line ended by a line feed.
std::string Text(const std::vector<std::string>& lines, size_t bytes);

// A scratch directory made the working directory for its lifetime.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_, previous_;
};

}  // namespace microbench
