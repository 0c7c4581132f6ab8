// A history import killed with SIGKILL at a random moment: the history
// still opens, every day and mode it holds is whole (exactly what an
// uninterrupted import records for it), and the next import completes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "support/board_run.h"
#include "support/history_board.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDays = 8;
constexpr int kImportKills = 15;
const std::vector<std::string> kImport = {"history", "import"};

void MakeBoard(const TempDir& dir) {
  MakeHistoryBoard(dir);
  MoveLogsToDay(dir, "2026/11/1");
  for (int d = 2; d <= kDays; ++d) {
    fs::copy(dir / "orvane/logs/2026/11/1", dir / ("orvane/logs/2026/11/" + std::to_string(d)));
  }
}

// The rows of `all` whose day and mode `recorded` marks as recorded.
std::vector<std::string> RowsOfRecorded(const std::vector<std::string>& all,
                                        const std::vector<std::string>& recorded) {
  static const std::map<std::string, std::string> kModeOf = {
      {"echo_day", "E"}, {"node_day", "N"}, {"mailer_day", "M"}, {"address_day", "T"}};
  std::set<std::string> marks;  // "2026-11-01|E"
  for (const std::string& row : recorded) {
    if (row.starts_with("recorded_day|")) marks.insert(row.substr(13, 12));
  }
  std::vector<std::string> out;
  for (const std::string& row : all) {
    size_t bar = row.find('|');
    std::string table = row.substr(0, bar), day = row.substr(bar + 1, 10);
    std::string mode = table == "recorded_day" ? row.substr(bar + 12, 1) : kModeOf.at(table);
    if (marks.contains(day + "|" + mode)) out.push_back(row);
  }
  return out;
}

// TMPDIR set for the runs the test starts, and set back afterwards.
class TemporaryDirectoryVariable {
 public:
  explicit TemporaryDirectoryVariable(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TemporaryDirectoryVariable() {
    if (saved_) {
      ::setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST(KilledImportTest, EveryRecordedDayIsWholeAfterAKillAndTheNextImportCompletesIt) {
  TempDir clean, work, scratch;
  // The import's scratch directories go under the test's own.
  TemporaryDirectoryVariable tmpdir(scratch.path());

  MakeBoard(clean);
  Clock::time_point start = Clock::now();
  RunResult full = RunHubtally(clean.path(), kImport);
  auto full_time = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  ASSERT_EQ(full.exit_status, 0) << full.console;
  const std::vector<std::string> expected = HistoryRows(clean / "history.db");

  MakeBoard(work);
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int64_t> delay(0, full_time.count());
  int killed_in_flight = 0;
  for (int i = 0; i < kImportKills; ++i) {
    fs::remove(work / "history.db");
    for (const char* name : {"history.db-journal", "history.db-wal", "history.db-shm"}) {
      fs::remove(work / name);
    }
    pid_t pid = StartHubtally(work.path(), kImport);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    if (WaitForRun(pid) == 128 + SIGKILL) ++killed_in_flight;
    if (!fs::exists(work / "history.db")) continue;

    std::vector<std::string> held = HistoryRows(work / "history.db");
    ASSERT_EQ(held, RowsOfRecorded(expected, held)) << "after kill " << i;
    RunResult again = RunHubtally(work.path(), kImport);
    ASSERT_EQ(again.exit_status, 0) << "after kill " << i << ": " << again.console;
    ASSERT_EQ(HistoryRows(work / "history.db"), expected) << "after kill " << i;
  }
  EXPECT_GE(killed_in_flight, kImportKills / 3);
}

}  // namespace
}  // namespace hubtally
