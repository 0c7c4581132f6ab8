// A history import killed with SIGKILL at a random moment: the history
// still opens, every day and mode it holds is whole (exactly what an
// uninterrupted import records for it), and the next import completes it
// and removes the killed one's scratch directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "store/sqlite_database.h"
#include "support/board_run.h"
#include "support/history_board.h"
#include "support/scoped_variable.h"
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

// Whether the started run has not ended yet (it is not reaped here).
bool StillRunning(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// How many days the history at `path` holds so far, read beside a running
// import; 0 while it has none or cannot be read yet.
int DaysRecorded(const std::string& path) {
  try {
    SqliteDatabase db(path, std::chrono::milliseconds(0), SqliteDatabase::ExistingOnly{});
    SqliteStatement count = db.Prepare("SELECT COUNT(DISTINCT day) FROM recorded_day");
    return count.Step() ? static_cast<int>(count.Integer(0)) : 0;
  } catch (const DatabaseError&) {
    return 0;
  }
}

TEST(KilledImportTest, EveryRecordedDayIsWholeAfterAKillAndTheNextImportCompletesIt) {
  TempDir clean, work, scratch;
  // The import's scratch directories go under the test's own.
  const ScopedVariable tmpdir("TMPDIR", scratch.path());

  MakeBoard(clean);
  RunResult full = RunHubtally(clean.path(), kImport);
  ASSERT_EQ(full.exit_status, 0) << full.console;
  const std::vector<std::string> expected = HistoryRows(clean / "history.db");

  MakeBoard(work);
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // The kill comes once the import has recorded a number of days, a moment
  // into the next one: wherever the import is, whatever the machine's load.
  std::uniform_int_distribution<int> days_before(0, kDays - 1);
  std::uniform_int_distribution<int> moment_into_the_day_us(0, 3000);
  int killed_in_flight = 0;
  for (int i = 0; i < kImportKills; ++i) {
    fs::remove(work / "history.db");
    for (const char* name : {"history.db-journal", "history.db-wal", "history.db-shm"}) {
      fs::remove(work / name);
    }
    pid_t pid = StartHubtally(work.path(), kImport);
    ASSERT_GT(pid, 0);
    const int target = days_before(rng);
    const auto give_up = Clock::now() + std::chrono::seconds(120);
    while (DaysRecorded(work / "history.db") < target && Clock::now() < give_up &&
           StillRunning(pid)) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment_into_the_day_us(rng)));
    ::kill(pid, SIGKILL);
    if (WaitForRun(pid) == 128 + SIGKILL) ++killed_in_flight;
    if (!fs::exists(work / "history.db")) continue;

    std::vector<std::string> held = HistoryRows(work / "history.db");
    ASSERT_EQ(held, RowsOfRecorded(expected, held)) << "after kill " << i;
    RunResult again = RunHubtally(work.path(), kImport);
    ASSERT_EQ(again.exit_status, 0) << "after kill " << i << ": " << again.console;
    ASSERT_EQ(HistoryRows(work / "history.db"), expected) << "after kill " << i;
    // The killed import's scratch directory went with the next import.
    EXPECT_TRUE(fs::is_empty(scratch.path())) << "after kill " << i;
  }
  EXPECT_GE(killed_in_flight, kImportKills / 3);
}

}  // namespace
}  // namespace hubtally
