// What a run leaves never depends on the number of threads it reads its
// host logs on (Threads=, here through HUBTALLY_THREADS, which stands in for
// it), its failures included: a reading that fails stops the run where one
// thread reading the logs in the modes' order would, with the same texts.
// Each case runs the real binary on one thread and on four, and compares
// the whole run directories, the consoles and the exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/board_run.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// A server log whose few megabytes hold the counts of every instance on
// every line: more than a reading keeps in memory, so that they go to its
// temporary file half-way through the log.
std::string CountHeavyServerLog() {
  std::string log = "+ 2026.06.30 00:00:00";
  for (int n = 1; n <= 15; ++n) log += " BINKP " + std::to_string(n);
  log += " Authenticating 2:5020/1042@fidonet\n";
  for (int k = 0; k < 20000; ++k) log += "  Receiving: f (" + std::to_string(k) + " bytes)\n";
  return log;
}

struct Fault {
  const char* what;
  std::function<void(const TempDir& board)> make;
  std::optional<std::string> tmpdir;  // below the board; none: as the suite has it
  int exit_status;
  std::string console;  // the console's last line
};

TEST(ReadingThreadsTest, OneThreadAndFourLeaveTheSameRunDirectoryAndStatus) {
  const Fault faults[] = {
      {"no fault", [](const TempDir&) {}, std::nullopt, 0, kRunCompleted},
      {"held counts find no temporary file",
       [](const TempDir& board) { board.Write("orvane/logs/mis.1.log", CountHeavyServerLog()); },
       "no-such-directory", 1, "temporary file of the counts held for their mode's turn\n"},
      {"held counts go to the temporary file",
       [](const TempDir& board) {
         board.Write("orvane/logs/mis.1.log", CountHeavyServerLog());
         fs::create_directory(board / "tmp");
       },
       "tmp", 0, kRunCompleted},
      {"a rotated server log fails at its first read",
       [](const TempDir& board) {
         fs::remove(board / "orvane/logs/mis.2.log");
         fs::create_symlink("/proc/self/mem", board / "orvane/logs/mis.2.log");
       },
       std::nullopt, 1, "orvane/logs/mis.2.log\n"},
      {"the poll log is missing",
       [](const TempDir& board) { fs::remove(board / "orvane/logs/fidopoll.log"); }, std::nullopt,
       1, "File fidopoll.log, could not be opened\n"},
  };
  const std::vector<std::string> args = {"E1", "N", "M", "T"};
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    TempDir one, four;
    std::optional<RunResult> results[2];
    for (int k = 0; k < 2; ++k) {
      const TempDir& dir = k == 0 ? one : four;
      Untar(std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/busy-hub-7/board.tar",
            dir.path());
      fault.make(dir);
      ScopedVariable threads("HUBTALLY_THREADS", k == 0 ? "1" : "4");
      std::optional<ScopedVariable> tmpdir;
      if (fault.tmpdir) tmpdir.emplace("TMPDIR", dir / *fault.tmpdir);
      results[k] = RunHubtally(dir.path(), args);
      // A link to what cannot be read goes before the trees are compared.
      for (const auto& entry : fs::directory_iterator(dir / "orvane/logs")) {
        if (entry.is_symlink()) fs::remove(entry.path());
      }
    }
    EXPECT_EQ(results[0]->exit_status, fault.exit_status) << results[0]->console;
    EXPECT_TRUE(results[0]->console.ends_with(fault.console)) << results[0]->console;
    EXPECT_EQ(results[1]->exit_status, results[0]->exit_status);
    EXPECT_EQ(results[1]->console, results[0]->console);
    std::vector<std::string> differences = CompareTrees(one.path(), four.path());
    EXPECT_TRUE(differences.empty()) << differences.front();
    if (fault.tmpdir && fs::is_directory(one / *fault.tmpdir)) {
      EXPECT_TRUE(fs::is_empty(one / *fault.tmpdir));  // the file had no name
    }
  }
}

}  // namespace
}  // namespace hubtally
