// SIGTERM, SIGINT and SIGHUP sent at random moments into runs on the busy
// hub: each run either had finished (a normal end) or stops as an error stop
// does, with exit status 128 + the signal's number, the activity log's last
// line naming the signal, the metrics file saying the run failed, no file
// half-written or left temporary, and in the L mode every log in exactly
// one place, the activity log naming exactly those moved.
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
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::microseconds;

struct StopSignal {
  int number;
  const char* text;  // the console line, and the log's error section after " ERROR: "
};
const StopSignal kSignals[] = {{SIGTERM, "Stopped by SIGTERM (signal 15)"},
                               {SIGINT, "Stopped by SIGINT (signal 2)"},
                               {SIGHUP, "Stopped by SIGHUP (signal 1)"}};

// How a run sent a signal ended.
struct Ending {
  int exit_status = -1;  // when it exited
  int killed_by = 0;     // when the signal's default action ended it
  std::string console;
  std::string log;            // the activity log, wherever its end moved it
  bool log_in_place = false;  // hubtally.log still in the run directory
};

// Sends `signal` to the run `pid` in `dir` and waits for its end.
Ending SignalAndWait(pid_t pid, const TempDir& dir, int signal, const TempDir& console) {
  ::kill(pid, signal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Ending ending;
  if (WIFEXITED(status)) ending.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ending.killed_by = WTERMSIG(status);
  ending.console = console.Read("out");
  ending.log_in_place = dir.Exists("hubtally.log");
  if (dir.Exists("logs/hubtally.log")) ending.log = dir.Read("logs/hubtally.log");
  return ending;
}

// Starts hubtally in `dir`, sends `signal` after `delay`, and waits.
Ending SignalAfter(const TempDir& dir, const std::vector<std::string>& args, int signal,
                   Microseconds delay, const TempDir& console) {
  pid_t pid = StartHubtally(dir.path(), args, console / "out");
  EXPECT_GT(pid, 0);
  std::this_thread::sleep_for(delay);
  return SignalAndWait(pid, dir, signal, console);
}

// Starts hubtally in `dir`, sends `signal` as soon as `ready` says so (it
// is asked every 20 microseconds, for at most ten seconds), and waits.
template <class Ready>
Ending SignalWhen(const TempDir& dir, const std::vector<std::string>& args, int signal,
                  Ready ready, const TempDir& console) {
  pid_t pid = StartHubtally(dir.path(), args, console / "out");
  EXPECT_GT(pid, 0);
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(10);
  while (!ready() && Clock::now() < give_up) std::this_thread::sleep_for(Microseconds(20));
  return SignalAndWait(pid, dir, signal, console);
}

// The last line of the activity log without its time stamp.
std::string LastEvent(const std::string& log) {
  std::vector<std::string> lines = UnstampedLines(log);
  return lines.empty() ? "" : lines.back();
}

// Checks the ending shared by every kind of run; returns whether the signal
// stopped it (false: it had finished, or died before it took the signals).
bool CheckEnding(const Ending& ending, const StopSignal& signal, const std::string& finished) {
  EXPECT_FALSE(ending.log_in_place) << "the run left its activity log where it wrote it";
  if (ending.killed_by != 0) {
    // The signal's own end comes only before the run takes the signals,
    // which is before the activity log opens, or once the run is over.
    EXPECT_EQ(ending.killed_by, signal.number);
    if (ending.log.empty()) return false;
  }
  EXPECT_EQ(ActivityLogProblem(ending.log), "");
  if (ending.exit_status == 0 || ending.killed_by != 0) {
    EXPECT_EQ(ending.console, finished);
    EXPECT_EQ(LastEvent(ending.log), " Completed All Processes");
    return false;
  }
  EXPECT_EQ(ending.exit_status, 128 + signal.number);
  EXPECT_EQ(ending.console, std::string(signal.text) + "\n");
  std::vector<std::string> lines = UnstampedLines(ending.log);
  EXPECT_GE(lines.size(), 2u);
  if (lines.size() >= 2) {
    EXPECT_EQ(lines[lines.size() - 2], kSectionSeparator);
    EXPECT_EQ(lines.back(), std::string(" ERROR: ") + signal.text);
  }
  EXPECT_EQ(ending.log.find(" Completed All Processes"), std::string::npos);
  return true;
}

// Files a write left temporary: the hidden names of files written whole.
std::vector<std::string> TemporaryFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos || name.ends_with("-journal")) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

// The names the activity log says were moved.
std::set<std::string> MovedInLog(const std::string& log) {
  std::set<std::string> moved;
  const std::string kMoved = " Moved Log file ";
  for (const std::string& line : UnstampedLines(log)) {
    if (line.starts_with(kMoved)) moved.insert(line.substr(kMoved.size()));
  }
  return moved;
}

// Delays drawn from the first `span` of a run. A loaded machine shifts a
// run's time, so the runs and imports are sent their signals within the
// first half of an uninterrupted one's, where most land while it works.
class Moments {
 public:
  explicit Moments(Microseconds span) : delay_(0, span.count()) {
    unsigned seed = std::random_device{}();
    std::printf("random seed %u\n", seed);
    rng_.seed(seed);
  }
  Microseconds Next() { return Microseconds(delay_(rng_)); }

 private:
  std::mt19937 rng_;
  std::uniform_int_distribution<int64_t> delay_;
};

Microseconds TimeOf(const std::function<void()>& run) {
  Clock::time_point start = Clock::now();
  run();
  return std::chrono::duration_cast<Microseconds>(Clock::now() - start);
}

// The busy hub eight times over, with the day history, the web page and the
// metrics file, and the L mode.
class StoppedRunTest : public testing::Test {
 protected:
  static constexpr int kRuns = 12;
  const std::vector<std::string> kArgs = {"D7", "E1", "N", "M", "T", "L"};

  void SetUp() override {
    if (NearMidnight()) GTEST_SKIP() << "too close to midnight";
    day_ = "orvane/logs/" + Yesterday().Path() + "/";
  }

  static void MakeBoard(const TempDir& dir) {
    MakeBigBoard(dir.path());
    dir.Write("qvx.ini", dir.Read("qvx.ini") +
                             "History=history.db\nWebPage=www/index.html\nMetrics=hubtally.prom\n");
    fs::create_directory(dir / "www");
  }

  std::string day_;
};

TEST_F(StoppedRunTest, ASignalAtAnyMomentStopsTheRunInOrder) {
  TempDir clean;
  MakeBoard(clean);
  std::vector<std::string> logs;
  for (const auto& entry : fs::directory_iterator(clean / "orvane/logs")) {
    logs.push_back(entry.path().filename().string());
  }
  RunResult full;
  Microseconds full_time = TimeOf([&] { full = RunHubtally(clean.path(), kArgs); });
  ASSERT_EQ(full.exit_status, 0) << full.console;

  Moments moments(full_time / 2);
  int stopped = 0;
  // Rounds go on past kRuns, up to three times as many, while too few
  // signals have landed while the run works (a loaded machine shifts it).
  for (int i = 0; i < kRuns || (stopped < kRuns / 3 && i < 3 * kRuns); ++i) {
    const StopSignal& signal = kSignals[i % 3];
    SCOPED_TRACE(std::string(signal.text) + ", run " + std::to_string(i));
    TempDir dir, console;
    MakeBoard(dir);
    Ending ending = SignalAfter(dir, kArgs, signal.number, moments.Next(), console);
    bool was_stopped = CheckEnding(ending, signal, kRunCompleted);
    if (was_stopped) ++stopped;

    if (!ending.log.empty()) {
      const std::string metrics = dir.Read("hubtally.prom");
      EXPECT_NE(metrics.find(was_stopped ? "\nhubtally_last_run_success 0\n"
                                         : "\nhubtally_last_run_success 1\n"),
                std::string::npos);
    }
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
    // A report is there only when it was written whole.
    for (const char* report :
         {"echorpt.rpt", "noderpt.rpt", "mailrpt.rpt", "onetrpt.rpt", "trendrpt.rpt"}) {
      if (!dir.Exists(report)) continue;
      std::string why;
      EXPECT_TRUE(SameWithMasks(report, clean.Read(report), dir.Read(report), &why))
          << report << ": " << why;
    }
    // Every log in exactly one place; the activity log names those moved.
    std::set<std::string> moved;
    for (const std::string& log : logs) {
      bool at_source = dir.Exists("orvane/logs/" + log), in_day = dir.Exists(day_ + log);
      EXPECT_NE(at_source, in_day) << log << (in_day ? " in both places" : " lost");
      if (in_day) moved.insert(log);
    }
    EXPECT_EQ(MovedInLog(ending.log), moved);
  }
  // Most signals must land while the run works, or the test shows little.
  EXPECT_GE(stopped, kRuns / 3);
}

// The L mode alone over many logs: a signal between two moves stops it
// there, each log moved or not, and the activity log says which.
TEST_F(StoppedRunTest, ABackupStopsBetweenTwoMoves) {
  constexpr int kEntries = 600;
  auto make = [](const TempDir& dir) {
    dir.Write("qvx.ini", "LogPath=logs/\nOrvaneLogs=host/\n");
    fs::create_directories(dir / "logs");
    for (int i = 0; i < kEntries; ++i) {
      dir.Write("host/e" + std::to_string(10000 + i) + ".log", std::to_string(i));
    }
  };
  Microseconds full_time;
  {
    TempDir clean;
    make(clean);
    RunResult full;
    full_time = TimeOf([&] { full = RunHubtally(clean.path(), {"L"}); });
    ASSERT_EQ(full.exit_status, 0) << full.console;
  }
  const std::string day = "host/" + Yesterday().Path() + "/";
  Moments moments(full_time);
  int stopped_in_the_moves = 0;
  for (int i = 0; i < kRuns; ++i) {
    const StopSignal& signal = kSignals[i % 3];
    SCOPED_TRACE(std::string(signal.text) + ", run " + std::to_string(i));
    TempDir dir, console;
    make(dir);
    // Every other run is signalled as the first log reaches the day
    // directory, so that some signal lands among the moves however slow or
    // busy the machine, whose earlier run timed the moments.
    Ending ending =
        i % 2 == 0 ? SignalAfter(dir, {"L"}, signal.number, moments.Next(), console)
                   : SignalWhen(
                         dir, {"L"}, signal.number,
                         [&] {
                           std::error_code ec;
                           return !fs::is_empty(dir / day, ec) && !ec;
                         },
                         console);
    bool was_stopped = CheckEnding(ending, signal, kRunCompleted);
    std::set<std::string> moved;
    for (int k = 0; k < kEntries; ++k) {
      const std::string name = "e" + std::to_string(10000 + k) + ".log";
      bool at_source = dir.Exists("host/" + name), in_day = dir.Exists(day + name);
      ASSERT_NE(at_source, in_day) << name << (in_day ? " in both places" : " lost");
      if (in_day) moved.insert(name);
    }
    EXPECT_EQ(MovedInLog(ending.log), moved);
    if (was_stopped && !moved.empty() && moved.size() < kEntries) ++stopped_in_the_moves;
  }
  EXPECT_GE(stopped_in_the_moves, 1) << "no signal came between two moves";
}

// A history import: the day being imported when the signal comes is not
// recorded, the days before it stay, whole; no scratch directory is left.
TEST(StoppedImportTest, ASignalStopsTheImportBetweenOrWithinDaysLeavingWholeDays) {
  constexpr int kDays = 4, kRuns = 6;
  const std::vector<std::string> kImport = {"history", "import"};
  TempDir clean, scratch;
  auto make = [](const TempDir& dir) {
    MakeHistoryBoard(dir);
    MoveLogsToDay(dir, "2026/11/1");
    for (int d = 2; d <= kDays; ++d) {
      fs::copy(dir / "orvane/logs/2026/11/1", dir / ("orvane/logs/2026/11/" + std::to_string(d)));
    }
  };
  // The import's scratch directories go under the test's own.
  std::optional<std::string> saved_tmpdir;
  if (const char* old = std::getenv("TMPDIR")) saved_tmpdir = old;
  ::setenv("TMPDIR", scratch.path().c_str(), 1);

  make(clean);
  RunResult full;
  Microseconds full_time = TimeOf([&] { full = RunHubtally(clean.path(), kImport); });
  ASSERT_EQ(full.exit_status, 0) << full.console;
  const std::vector<std::string> expected = HistoryRows(clean / "history.db");

  Moments moments(full_time / 2);
  int stopped = 0;
  // As above: more rounds while too few signals landed while it works.
  for (int i = 0; i < kRuns || (stopped < kRuns / 3 && i < 3 * kRuns); ++i) {
    const StopSignal& signal = kSignals[i % 3];
    SCOPED_TRACE(std::string(signal.text) + ", run " + std::to_string(i));
    TempDir dir, console;
    make(dir);
    Ending ending = SignalAfter(dir, kImport, signal.number, moments.Next(), console);
    if (CheckEnding(ending, signal, "")) ++stopped;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("hubtally-import-"))
          << "a scratch directory was left";
    }
    if (!dir.Exists("history.db")) continue;
    // Each day recorded in full or not at all: exactly the rows of the
    // uninterrupted import for the days it holds.
    std::vector<std::string> held = HistoryRows(dir / "history.db");
    std::set<std::string> days;
    for (const std::string& row : held) days.insert(row.substr(row.find('|') + 1, 10));
    std::vector<std::string> want;
    for (const std::string& row : expected) {
      if (days.contains(row.substr(row.find('|') + 1, 10))) want.push_back(row);
    }
    EXPECT_EQ(held, want);
  }
  if (saved_tmpdir) {
    ::setenv("TMPDIR", saved_tmpdir->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_GE(stopped, kRuns / 3);
}

}  // namespace
}  // namespace hubtally
