// Two runs in one run directory, as when a sysop's manual run meets the
// nightly one: one run at a time. A run that finds another holding the run
// directory stops at once with one console line and exit status 1, having
// touched nothing; the other's outputs are those of a run alone. A killed
// run's lock goes with its process. A tally file cut short from outside ends
// in the file-error stop, not a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "app/run_lock.h"
#include "support/board_run.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

std::string BusyLine(const std::string& dir, pid_t holder) {
  return "Another run (process " + std::to_string(holder) + ") holds the run directory " + dir +
         "; this run stops\n";
}

// The same line when the holder was gone before the refused run could ask
// the kernel who it was.
std::string BusyLineWithoutHolder(const std::string& dir) {
  return "Another run holds the run directory " + dir + "; this run stops\n";
}

// The process that holds `dir`'s lock, as the kernel lists it; 0 when none.
long LockHolder(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return 0;
  return FlockHolder(TempDir::ReadFile("/proc/locks"), major(st.st_dev), minor(st.st_dev),
                     st.st_ino);
}

// Every entry of a tree with its kind and bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = fs::relative(it->path(), root).string();
    auto status = it->symlink_status();
    if (fs::is_symlink(status)) {
      entries[name] = "link " + fs::read_symlink(it->path()).string();
    } else if (fs::is_regular_file(status)) {
      entries[name] = "file " + TempDir::ReadFile(it->path().string());
    } else {
      entries[name] = "other";
    }
  }
  return entries;
}

struct Modes {
  const char* name;
  std::vector<std::string> args;
};

std::string NameOf(const testing::TestParamInfo<Modes>& info) { return info.param.name; }

class RefusedRunTest : public testing::TestWithParam<Modes> {};

TEST_P(RefusedRunTest, StopsAtOnceWithOneLineAndTouchesNothingWhileTheDirectoryIsHeld) {
  TempDir dir;
  CopySampleBoard(dir);
  // This test process holds the run directory, as a run would.
  int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  std::map<std::string, std::string> before = Snapshot(dir.path());

  RunResult refused = RunHubtally(dir.path(), GetParam().args);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.console, BusyLine(dir.path(), ::getpid()));
  EXPECT_TRUE(Snapshot(dir.path()) == before) << "the refused run changed the run directory";

  ::close(held);  // released: the next run goes ahead
  RunResult after = RunHubtally(dir.path(), GetParam().args);
  EXPECT_NE(after.console, refused.console);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, RefusedRunTest,
                         testing::Values(Modes{"echo", {"E1"}}, Modes{"nodes", {"N"}},
                                         Modes{"mailers", {"M"}}, Modes{"networks", {"T"}},
                                         Modes{"backup", {"L"}}, Modes{"help", {"H"}},
                                         Modes{"no_arguments", {}}, Modes{"day_count_only", {"D7"}},
                                         Modes{"every_mode", {"D7", "E1", "N", "M", "T", "L"}}),
                         NameOf);

// Two runs started together on a big board. The one seen holding the run
// directory is frozen there (SIGSTOP) until the other has ended, so the two
// surely overlap; a round in which the first had already finished before
// the second began (a loaded machine can be that slow to look) is started
// again (neither run was refused). The board is big enough that this is rare.
class TwoRunsTest : public testing::TestWithParam<Modes> {};

TEST_P(TwoRunsTest, StartedTogetherExactlyOneRunsAndItsOutputsAreALoneRunsOutputs) {
  if (NearMidnight()) GTEST_SKIP() << "too close to midnight for the backup's day";
  const std::vector<std::string>& args = GetParam().args;
  // The lone run and every round run in the same place, since the backup's
  // lines name the run directory's path.
  TempDir scratch, consoles;
  const std::string work = scratch / "run", alone = scratch / "alone";
  constexpr int kCopies = 24;
  fs::create_directory(work);
  MakeBigBoard(work, kCopies);
  RunResult lone = RunHubtally(work, args);
  ASSERT_EQ(lone.exit_status, 0) << lone.console;
  fs::rename(work, alone);

  int overlapped = 0;
  for (int round = 0; round < 40 && overlapped < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(work);
    fs::create_directory(work);
    MakeBigBoard(work, kCopies);
    pid_t pids[2] = {StartHubtally(work, args, consoles / "0"),
                     StartHubtally(work, args, consoles / "1")};
    ASSERT_GT(pids[0], 0);
    ASSERT_GT(pids[1], 0);
    pid_t frozen = 0;
    for (int polls = 0; polls < 100000 && frozen == 0; ++polls) {
      long holder = LockHolder(work);
      if (holder == pids[0] || holder == pids[1]) {
        ::kill(static_cast<pid_t>(holder), SIGSTOP);
        frozen = static_cast<pid_t>(holder);
      }
    }
    int other = frozen == pids[0] ? 1 : 0;
    int other_status = WaitForRun(pids[other]);
    if (frozen != 0) ::kill(frozen, SIGCONT);
    int status[2];
    status[other] = other_status;
    status[1 - other] = WaitForRun(pids[1 - other]);
    std::string console[2] = {consoles.Read("0"), consoles.Read("1")};
    auto was_refused = [&](int run) {
      return console[run] == BusyLine(work, pids[1 - run]) ||
             console[run] == BusyLineWithoutHolder(work);
    };
    // One after the other, no overlap: neither was refused (with L among
    // the modes the second then finds the logs moved and stops on them).
    if (!was_refused(0) && !was_refused(1)) continue;
    ++overlapped;
    ASSERT_EQ(status[0] + status[1], 1) << "exit statuses " << status[0] << " and " << status[1]
                                        << ": " << console[0] << console[1];
    int ran = status[0] == 0 ? 0 : 1, refused = 1 - ran;
    EXPECT_EQ(console[ran], lone.console);
    // The refused run may have asked who held the directory only after the
    // other had ended (it was not yet frozen then).
    EXPECT_TRUE(console[refused] == BusyLine(work, pids[ran]) ||
                console[refused] == BusyLineWithoutHolder(work))
        << console[refused];
    std::vector<std::string> differences = CompareTrees(alone, work);
    EXPECT_TRUE(differences.empty()) << differences.front();
  }
  EXPECT_EQ(overlapped, 4) << "too few rounds in which the two runs overlapped";
}

INSTANTIATE_TEST_SUITE_P(DataModes, TwoRunsTest,
                         testing::Values(Modes{"echo", {"E1"}}, Modes{"nodes", {"N"}},
                                         Modes{"mailers", {"M"}}, Modes{"networks", {"T"}},
                                         Modes{"nodes_then_backup", {"N", "L"}},
                                         Modes{"every_mode", {"D7", "E1", "N", "M", "T", "L"}}),
                         NameOf);

TEST(KilledRunLockTest, ARunKilledWhileHoldingTheDirectoryNeverBlocksTheNext) {
  const std::vector<std::string> args = {"D7", "E1", "N", "M", "T"};
  TempDir dir;
  MakeBigBoard(dir.path());
  pid_t first = StartHubtally(dir.path(), args);
  ASSERT_GT(first, 0);
  // Killed once it is seen holding the directory (or at once, had it ended).
  for (int waited = 0; waited < 20000 && LockHolder(dir.path()) != first; ++waited) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ::kill(first, SIGKILL);
  WaitForRun(first);
  EXPECT_EQ(LockHolder(dir.path()), 0);
  RunResult next = RunHubtally(dir.path(), args);
  EXPECT_EQ(next.exit_status, 0) << next.console;
}

TEST(TruncatedTallyTest, ATallyFileCutShortFromOutsideEndsInTheFileErrorStop) {
  // Another program empties nodecnt.dat again and again while the node mode
  // counts into it: the run ends in the file-error stop, or, if no count met
  // a shortened file, normally; never by a signal.
  int stopped = 0;
  for (int round = 0; round < 5; ++round) {
    TempDir dir, consoles;
    MakeBigBoard(dir.path());
    pid_t run = StartHubtally(dir.path(), {"N"}, consoles / "console");
    ASSERT_GT(run, 0);
    int status = -1;
    for (;;) {
      // Before the run makes the file, or after, there is nothing to cut.
      [[maybe_unused]] int cut = ::truncate((dir / "nodecnt.dat").c_str(), 0);
      int wstatus = 0;
      if (::waitpid(run, &wstatus, WNOHANG) == run) {
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::string console = consoles.Read("console");
    ASSERT_TRUE(status == 0 || status == 1) << "exit status " << status << ": " << console;
    if (status == 1) {
      ++stopped;
      EXPECT_EQ(console,
                "File handling error occurred. Details: File cut short by another program\n"
                "nodecnt.dat\n");
      EXPECT_EQ(ActivityLogProblem(dir.Read("logs/hubtally.log")), "");
    }
  }
  EXPECT_GT(stopped, 0) << "no truncation met a count: the test proved nothing";
}

}  // namespace
}  // namespace hubtally
