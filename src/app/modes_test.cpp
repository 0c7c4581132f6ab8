// One reading of each host log serves every mode that reads it, on however
// many threads: the run directory a run of several modes leaves (tally
// files, reports, activity log, the error it stops with) equals what the
// same modes leave each run alone on one thread, on the busy hub and on
// every conformance board (odd lines, missing logs, rotated server logs,
// dates in first lines), at 1, 2 and 4 threads whatever the machine's cores.
#include "app/modes.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>

#include "base/stop_request.h"
#include "support/board_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

const std::string kBoards = std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/";

struct Stop {
  std::vector<std::string> console;
  std::string log_text;
  bool operator==(const Stop&) const = default;
};

// Runs `modes` in the run directory `dir` as a run with `options` would, and
// returns how it stopped (nothing when it did not).
std::optional<Stop> RunIn(const std::string& dir, const Options& options,
                          const std::function<void(const RunContext&)>& modes) {
  DirectoryChange cd(dir);
  testing::internal::CaptureStderr();  // a board without qvx.ini says so
  const Settings settings = ReadSettings();
  testing::internal::GetCapturedStderr();
  const PageTexts page{settings.board_name, ThisProgram()};
  const std::string run_dir = fs::current_path().string();
  ActivityLog log;
  log.Open("hubtally.log");
  // As a run's header does: a log left without a line end by an earlier run
  // then has no time stamp in the middle of a line.
  log.WriteSeparator();
  std::optional<Stop> stop;
  try {
    modes({settings, options, page, run_dir, log});
  } catch (const RunError& error) {
    stop = Stop{error.console_lines(), error.log_text()};
  }
  log.Close();
  return stop;
}

// `options` with only `mode` selected.
Options Only(const Options& options, DataMode mode) {
  Options one = options;
  one.echo = mode == DataMode::kEcho;
  one.nodes = mode == DataMode::kNodes;
  one.mailers = mode == DataMode::kMailers;
  one.addresses = mode == DataMode::kAddresses;
  return one;
}

// The selected modes one after another, each a run of its own on one
// thread, the report date handed on; `failed` hears of each mode that
// stops, and the next goes on; without it a stop ends them.
void EachAlone(const RunContext& run,
               const std::function<void(DataMode, const RunError&)>& failed = {},
               const std::function<void(DataMode)>& after = {}) {
  Executor one_thread(1);
  RunOutcome outcome;
  for (DataMode mode :
       {DataMode::kEcho, DataMode::kNodes, DataMode::kMailers, DataMode::kAddresses}) {
    if (!Selects(run.options, mode)) continue;
    const Options alone = Only(run.options, mode);
    try {
      RunDataModes({run.settings, alone, run.page, run.run_dir, run.log}, one_thread, outcome);
    } catch (const RunError& error) {
      if (!failed) throw;
      failed(mode, error);
    }
    if (after) after(mode);
  }
}

// The modes together, on `threads` threads.
std::function<void(const RunContext&)> Together(int threads, const ModeHooks& hooks = {}) {
  return [threads, hooks](const RunContext& run) {
    Executor workers(threads);
    RunOutcome outcome;
    RunDataModes(run, workers, outcome, hooks);
  };
}

std::vector<Options> SeveralModes() {
  std::vector<Options> all;
  for (int bits = 0; bits < 16; ++bits) {
    if (std::popcount(static_cast<unsigned>(bits)) < 2) continue;
    Options o;
    o.echo = bits & 1;
    o.nodes = bits & 2;
    o.mailers = bits & 4;
    o.addresses = bits & 8;
    o.echo_sorts.by_network = true;
    all.push_back(o);
  }
  return all;
}

std::string Name(const Options& o) {
  return std::string(o.echo ? "E" : "") + (o.nodes ? "N" : "") + (o.mailers ? "M" : "") +
         (o.addresses ? "T" : "");
}

// A copy of the board `board` (a directory or a conformance board's name)
// in `dir`.
void CopyBoard(const std::string& board, const TempDir& dir) {
  if (fs::is_directory(board)) {
    fs::copy(board, dir.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  } else {
    Untar(kBoards + board + "/board.tar", dir.path());
  }
}

void ExpectSameTrees(const TempDir& expected, const TempDir& actual) {
  std::vector<std::string> differences = CompareTrees(expected.path(), actual.path());
  EXPECT_TRUE(differences.empty()) << differences.front();
}

class SharedReadingTest : public testing::TestWithParam<std::string> {};

TEST_P(SharedReadingTest, SeveralModesLeaveWhatEachModeAloneLeaves) {
  TempDir board;
  Untar(kBoards + GetParam() + "/board.tar", board.path());
  for (const Options& options : SeveralModes()) {
    TempDir alone;
    CopyBoard(board.path(), alone);
    std::optional<Stop> alone_stop =
        RunIn(alone.path(), options, [](const RunContext& run) { EachAlone(run); });
    for (int threads : {1, 2, 4}) {
      SCOPED_TRACE(Name(options) + " on " + std::to_string(threads) + " threads");
      TempDir together;
      CopyBoard(board.path(), together);
      std::optional<Stop> together_stop = RunIn(together.path(), options, Together(threads));
      EXPECT_EQ(together_stop, alone_stop);
      ExpectSameTrees(alone, together);
    }
  }
}

std::vector<std::string> Boards() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kBoards)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string BoardName(const testing::TestParamInfo<std::string>& board) {
  std::string name = board.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, SharedReadingTest, testing::ValuesIn(Boards()), BoardName);

// A stop requested while the modes run ends them, failed hook or not (the
// history import sets one), at the next log a mode takes, whatever the
// readings have read: the modes after it do not run.
TEST(SharedReadingTest, ARequestedStopEndsTheModesWhateverTheHooks) {
  Options options;
  options.echo = options.nodes = options.mailers = options.addresses = true;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    Untar(kBoards + "busy-hub-7/board.tar", dir.path());
    std::vector<DataMode> done;
    std::vector<std::string> failed;
    std::optional<Stop> stop =
        RunIn(dir.path(), options,
              Together(threads, {[&](DataMode mode, const RunOutcome&) {
                                   done.push_back(mode);
                                   RequestStop(SIGTERM);
                                 },
                                 [&](DataMode, const RunError& e) { failed.push_back(e.what()); }}));
    ForgetStopRequest();
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->console, std::vector<std::string>{"Stopped by SIGTERM (signal 15)"});
    EXPECT_EQ(stop->log_text, " ERROR: Stopped by SIGTERM (signal 15)");
    EXPECT_EQ(done, std::vector<DataMode>{DataMode::kEcho});
    EXPECT_EQ(failed, std::vector<std::string>{});
    EXPECT_TRUE(dir.Exists("echorpt.rpt"));
    EXPECT_FALSE(dir.Exists("nodecnt.dat"));
    EXPECT_FALSE(dir.Exists("maillist.dat"));
  }
}

// What happens to the board before the run, making a mode fail, and to the
// host logs once the E mode is done. A run reads the logs as they stood
// when its modes began, whichever thread reads them and whenever: what
// changes during the run (the host rotating a log away, removing one,
// adding one) changes nothing of what it counts. With a `failed` hook, as
// the history import sets, the modes after a failed one go on with what
// the logs gave, as each mode run alone on the board before the change.
struct DuringTheRun {
  const char* name;
  std::function<void(const fs::path& run_dir)> before_run;
  std::function<void(const fs::path& logs)> after_echo;
};

TEST(SharedReadingTest, TheModesCountTheLogsAsTheRunFoundThem) {
  auto nothing = [](const fs::path&) {};
  const DuringTheRun cases[] = {
      {"a rotated server log appears", nothing,
       [](const fs::path& logs) { fs::copy_file(logs / "mis.log", logs / "mis.4.log"); }},
      {"the last rotated server log goes", nothing,
       [](const fs::path& logs) { fs::remove(logs / "mis.3.log"); }},
      {"a rotated server log in the middle goes", nothing,
       [](const fs::path& logs) { fs::remove(logs / "mis.2.log"); }},
      {"the poll log goes", nothing,
       [](const fs::path& logs) { fs::remove(logs / "fidopoll.log"); }},
      {"the server log is rotated", nothing,
       [](const fs::path& logs) {
         fs::rename(logs / "mis.log", logs / "mis.9.log");
         std::ofstream(logs / "mis.log") << "+ 2030.01.01 00:00:00 BINKP 1 Mailer new\n";
       }},
      {"the echomail report cannot be written",
       [](const fs::path& run_dir) { fs::create_directory(run_dir / "echorpt.rpt"); }, nothing},
      {"a rotated server log cannot be opened",
       [](const fs::path& run_dir) {
         fs::remove(run_dir / "orvane/logs/mis.2.log");
         fs::create_directory(run_dir / "orvane/logs/mis.2.log");
       },
       nothing},
      {"a rotated server log fails at its first read",
       [](const fs::path& run_dir) {
         fs::remove(run_dir / "orvane/logs/mis.1.log");
         fs::create_symlink("/proc/self/mem", run_dir / "orvane/logs/mis.1.log");
       },
       nothing},
  };
  Options options;
  options.echo = options.nodes = options.mailers = options.addresses = true;
  options.echo_sorts.by_network = true;
  TempDir board;
  Untar(kBoards + "busy-hub-7/board.tar", board.path());
  // A link to what cannot be read goes before trees are compared.
  auto without_links = [](const TempDir& dir) {
    for (const auto& entry : fs::directory_iterator(dir / "orvane/logs")) {
      if (entry.is_symlink()) fs::remove(entry.path());
    }
  };
  for (const DuringTheRun& during : cases) {
    SCOPED_TRACE(during.name);
    TempDir alone;
    CopyBoard(board.path(), alone);
    during.before_run(alone.path());
    std::vector<Stop> alone_failed;
    RunIn(alone.path(), options, [&](const RunContext& run) {
      EachAlone(run, [&](DataMode, const RunError& e) {
        alone_failed.push_back({e.console_lines(), e.log_text()});
      });
    });
    // The change comes after the run: the trees then hold the same logs.
    during.after_echo(alone / "orvane/logs");
    without_links(alone);
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      TempDir together;
      CopyBoard(board.path(), together);
      during.before_run(together.path());
      std::vector<Stop> together_failed;
      ModeHooks hooks{[&](DataMode mode, const RunOutcome&) {
                        if (mode == DataMode::kEcho) during.after_echo(together / "orvane/logs");
                      },
                      [&](DataMode, const RunError& e) {
                        together_failed.push_back({e.console_lines(), e.log_text()});
                      }};
      RunIn(together.path(), options, Together(threads, hooks));
      EXPECT_TRUE(together_failed == alone_failed);
      without_links(together);
      ExpectSameTrees(alone, together);
    }
  }
}

// A hub that keeps many rotated server logs, more than the readings run
// ahead of the modes: each is read once, in its turn.
TEST(SharedReadingTest, ManyRotatedServerLogsAreEachReadInTheirTurn) {
  Options options;
  options.echo = options.nodes = options.mailers = options.addresses = true;
  TempDir board;
  CopyBoard("busy-hub-7", board);
  for (int n = 4; n <= 12; ++n) {
    fs::copy_file(board / ("orvane/logs/mis." + std::to_string(1 + n % 3) + ".log"),
                  board / ("orvane/logs/mis." + std::to_string(n) + ".log"));
  }
  TempDir alone;
  CopyBoard(board.path(), alone);
  RunIn(alone.path(), options, [](const RunContext& run) { EachAlone(run); });
  EXPECT_NE(alone.Read("hubtally.log").find("MIS.LOG file for node# 15"), std::string::npos);
  for (int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    TempDir together;
    CopyBoard(board.path(), together);
    EXPECT_EQ(RunIn(together.path(), options, Together(threads)), std::nullopt);
    ExpectSameTrees(alone, together);
  }
}

// A node mode that stops at the missing poll log, with a `failed` hook set
// as the history import does, leaves the mailer and address modes the lists
// the server logs gave, as those modes alone find them.
TEST(SharedReadingTest, AListModeAfterAFailedNodeModeCountsWhatTheServerLogsGave) {
  Options options;
  options.nodes = options.mailers = options.addresses = true;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    TempDir alone, together;
    CopyBoard("busy-hub-7", alone);
    CopyBoard("busy-hub-7", together);
    fs::remove(alone / "orvane/logs/fidopoll.log");
    fs::remove(together / "orvane/logs/fidopoll.log");
    std::vector<std::string> failed, alone_failed;
    RunIn(
        together.path(), options,
        Together(threads, {{}, [&](DataMode, const RunError& e) { failed.push_back(e.what()); }}));
    RunIn(alone.path(), options, [&](const RunContext& run) {
      EachAlone(run, [&](DataMode, const RunError& e) { alone_failed.push_back(e.what()); });
    });
    EXPECT_EQ(failed, std::vector<std::string>{"File fidopoll.log, could not be opened"});
    EXPECT_EQ(alone_failed, failed);
    ExpectSameTrees(alone, together);
  }
}

// The list modes take what the reading of their logs gave, whatever the
// host writes into a log once the reading is done: a server log emptied
// after the N mode leaves the mailer and address lists as they were.
TEST(SharedReadingTest, TheListModesCountWhatTheReadingOfTheirLogsGave) {
  const char* lists[] = {"maillist.dat", "mailrpt.rpt", "onetlist.dat", "onetrpt.rpt"};
  for (bool echo : {false, true}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(echo ? "E N M T" : "N M T") + " on " + std::to_string(threads));
      Options options;
      options.echo = echo;
      options.nodes = options.mailers = options.addresses = true;
      options.echo_sorts.by_network = true;
      TempDir as_is, emptied;
      CopyBoard("busy-hub-7", as_is);
      CopyBoard("busy-hub-7", emptied);
      RunIn(as_is.path(), options, Together(threads));
      ModeHooks hooks;
      hooks.done = [&](DataMode mode, const RunOutcome&) {
        if (mode == DataMode::kNodes) emptied.Write("orvane/logs/mis.log", "");
      };
      RunIn(emptied.path(), options, Together(threads, hooks));
      for (const char* file : lists) {
        EXPECT_EQ(emptied.Read(file), as_is.Read(file)) << file;
      }
    }
  }
}

}  // namespace
}  // namespace hubtally
