// A run killed with SIGKILL at a random moment, then run again: the second
// run's outputs equal those of a run never interrupted (the activity log,
// which accumulates, aside). Every mode rebuilds its files from the logs, so
// nothing a killed run leaves may change what the next run writes. In the L
// mode every log is in exactly one place whenever the kill comes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "support/board_run.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kArgs = {"D7", "E1", "N", "M", "T"};
constexpr int kRunKills = 50;

// The differences between the outputs of two runs: the files at the top of
// the run directory, the activity log aside (the host logs below are only
// read by these modes).
std::vector<std::string> OutputDifferences(const TempDir& expected, const TempDir& actual) {
  auto outputs = [](const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      if (name == "hubtally.log") continue;
      files[name] = entry.is_regular_file() ? TempDir::ReadFile(entry.path().string()) : "(dir)";
    }
    return files;
  };
  std::map<std::string, std::string> want = outputs(expected), got = outputs(actual);
  std::vector<std::string> differences;
  for (const auto& [name, bytes] : want) {
    if (!got.contains(name))
      differences.push_back("missing: " + name);
    else if (got[name] != bytes)
      differences.push_back("differs: " + name);
  }
  for (const auto& [name, bytes] : got) {
    if (!want.contains(name)) differences.push_back("unexpected: " + name);
  }
  return differences;
}

TEST(KilledRunTest, RunAgainAfterASigkillAtARandomMomentWritesWhatAnUninterruptedRunWrites) {
  TempDir expected, work;
  MakeBigBoard(expected.path());
  MakeBigBoard(work.path());
  Clock::time_point start = Clock::now();
  RunResult clean = RunHubtally(expected.path(), kArgs);
  auto full_run = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  ASSERT_EQ(clean.exit_status, 0) << clean.console;

  unsigned seed = std::random_device{}();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Kills fall in the first half of an uninterrupted run's time, so that on
  // a loaded machine (where a run may take longer or shorter than the one
  // measured) most of them still land while the run is working.
  std::uniform_int_distribution<int64_t> delay(0, full_run.count() / 2);
  int killed_in_flight = 0;
  // Rounds go on past kRunKills, up to three times as many, while too few
  // kills have landed in flight (a loaded machine oversleeps the delay).
  for (int i = 0; i < kRunKills || (killed_in_flight < kRunKills / 5 && i < 3 * kRunKills); ++i) {
    pid_t pid = StartHubtally(work.path(), kArgs);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killed_in_flight;

    RunResult again = RunHubtally(work.path(), kArgs);
    ASSERT_EQ(again.exit_status, 0) << "after kill " << i << ": " << again.console;
    ASSERT_EQ(again.console, clean.console);
    std::vector<std::string> differences = OutputDifferences(expected, work);
    ASSERT_TRUE(differences.empty()) << "after kill " << i << ": " << differences.front();
  }
  // Many kills must land while the run is still working, or the test proves little.
  EXPECT_GE(killed_in_flight, kRunKills / 5);
}

// The L mode: a host log directory of many ".log" entries, the backup
// killed at a random moment. Whatever moment it is, every entry is in
// exactly one place, its source or the day directory, and whole; the next
// run moves the rest, so that all of them end in the day directory once.
class KilledBackupTest : public testing::Test {
 protected:
  static constexpr int kEntries = 2000;

  void SetUp() override {
    if (NearMidnight()) GTEST_SKIP() << "too close to midnight";
    day_ = "host/" + Yesterday().Path() + "/";
  }

  static std::string Name(int i) {
    // Built by appending: g++ 12 warns (-Wrestrict, wrongly) on "e" + std::to_string(...).
    std::string name = "e";
    name += std::to_string(10000 + i);
    name += ".log";
    return name;
  }

  static void MakeBoard(const TempDir& dir) {
    dir.Write("qvx.ini", "LogPath=logs/\nOrvaneLogs=host/\n");
    fs::create_directories(dir / "logs");
    for (int i = 0; i < kEntries; ++i) dir.Write("host/" + Name(i), Name(i));
  }

  // Entries that are in both places, in neither, or changed; empty when
  // every entry is whole in exactly one place.
  std::vector<std::string> Misplaced(const TempDir& dir, bool all_moved) const {
    std::vector<std::string> problems;
    for (int i = 0; i < kEntries; ++i) {
      bool at_source = dir.Exists("host/" + Name(i)), moved = dir.Exists(day_ + Name(i));
      if (at_source == moved) problems.push_back(Name(i) + (moved ? " in both" : " lost"));
      if (all_moved && at_source) problems.push_back(Name(i) + " not moved");
      std::string where = (moved ? day_ : std::string("host/")) + Name(i);
      if ((at_source || moved) && dir.Read(where) != Name(i))
        problems.push_back(Name(i) + " changed");
    }
    if (dir.Exists(day_)) {
      size_t in_day = std::distance(fs::directory_iterator(dir / day_), fs::directory_iterator());
      if (all_moved && in_day != kEntries) problems.push_back("the day holds other entries");
    }
    return problems;
  }

  std::string day_;
};

TEST_F(KilledBackupTest, EveryLogIsInExactlyOnePlaceAfterAKillAndAllAreMovedByTheNextRun) {
  const std::vector<std::string> kBackup = {"L"};
  Clock::time_point start = Clock::now();
  {
    TempDir clean;
    MakeBoard(clean);
    start = Clock::now();
    RunResult result = RunHubtally(clean.path(), kBackup);
    ASSERT_EQ(result.exit_status, 0) << result.console;
  }
  auto full_run = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);

  unsigned seed = std::random_device{}();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // A clean run's time counts its launcher too, and a loaded machine shifts
  // it: kill within its first half.
  std::uniform_int_distribution<int64_t> delay(0, full_run.count() / 2);
  int killed_in_flight = 0;
  // Rounds go on past kRunKills, up to three times as many, while too few
  // kills have landed in flight (a loaded machine oversleeps the delay).
  for (int i = 0; i < kRunKills || (killed_in_flight < kRunKills / 5 && i < 3 * kRunKills); ++i) {
    TempDir work;
    MakeBoard(work);
    pid_t pid = StartHubtally(work.path(), kBackup);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killed_in_flight;
    std::vector<std::string> problems = Misplaced(work, false);
    ASSERT_TRUE(problems.empty()) << "after kill " << i << ": " << problems.front();

    RunResult again = RunHubtally(work.path(), kBackup);
    ASSERT_EQ(again.exit_status, 0) << "after kill " << i << ": " << again.console;
    problems = Misplaced(work, true);
    ASSERT_TRUE(problems.empty()) << "after kill " << i << " and a new run: " << problems.front();
  }
  EXPECT_GE(killed_in_flight, kRunKills / 5);
}

}  // namespace
}  // namespace hubtally
