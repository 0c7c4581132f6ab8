// The local clock of the runs a test starts, set to moments of its choosing
// through libfaketime (Debian's faketime package, which scripts/install-deps
// installs): while a FixedClock lives, every process the test starts sees
// the clock start at the moment last set and run on from there, in UTC.
// The sanitizers' runtimes want to come first among the preloaded
// libraries; ASan is told not to insist.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_variable.h"

namespace hubtally {

class FixedClock {
 public:
  // The library to preload, or empty when libfaketime is not installed.
  static std::string Library() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates = {"/usr/lib/faketime", "/usr/local/lib/faketime"};
    std::error_code ec;
    for (fs::directory_iterator it("/usr/lib", ec), end; !ec && it != end; it.increment(ec)) {
      candidates.push_back(it->path() / "faketime");
    }
    for (const fs::path& dir : candidates) {
      const fs::path library = dir / "libfaketimeMT.so.1";
      if (fs::exists(library, ec)) return library.string();
    }
    return {};
  }

  explicit FixedClock(const std::string& moment)
      : preload_("LD_PRELOAD", Library()),
        moment_("FAKETIME", "@" + moment),
        zone_("TZ", "UTC"),
        asan_("ASAN_OPTIONS", AsanOptions()) {}

  // "2026-12-16 00:06:00": the moment the runs started from now on begin at.
  void Set(const std::string& moment) const { moment_.Set("@" + moment); }

 private:
  std::string AsanOptions() const {
    const char* old = std::getenv("ASAN_OPTIONS");
    return (old != nullptr && *old != '\0' ? std::string(old) + ":" : std::string()) +
           "verify_asan_link_order=0";
  }

  ScopedVariable preload_;
  ScopedVariable moment_;
  ScopedVariable zone_;
  ScopedVariable asan_;
};

}  // namespace hubtally
