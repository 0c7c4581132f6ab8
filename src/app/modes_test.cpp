// One reading of each host log serves every mode that reads it: the run
// directory a run of several modes leaves (tally files, reports, activity
// log, the error it stops with) equals what the same modes leave reading
// their logs each for itself, on the busy hub and on every conformance board
// (odd lines, missing logs, rotated server logs, dates in first lines).
#include "app/modes.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/line_worker.h"
#include "base/stop_request.h"
#include "support/board_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

struct Stop {
  std::vector<std::string> console;
  std::string log_text;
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

// The modes one after another, each reading its own logs.
void EachAlone(const RunContext& run) {
  std::string date;
  if (run.options.echo) date = EchoMode(run).report.date;
  if (run.options.nodes) NodeMode(run);
  if (run.options.mailers) date = MailerMode(run, date).report.date;
  if (run.options.addresses) AddressMode(run, date);
}

void Together(const RunContext& run) {
  RunOutcome outcome;
  RunDataModes(run, outcome);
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

class SharedReadingTest : public testing::TestWithParam<std::string> {};

TEST_P(SharedReadingTest, SeveralModesLeaveWhatEachModeAloneLeaves) {
  const std::string boards = std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/";
  TempDir board;
  Untar(boards + GetParam() + "/board.tar", board.path());
  for (const Options& options : SeveralModes()) {
    SCOPED_TRACE(Name(options));
    TempDir alone, together;
    const auto how = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    fs::copy(board.path(), alone.path(), how);
    fs::copy(board.path(), together.path(), how);
    std::optional<Stop> alone_stop = RunIn(alone.path(), options, EachAlone);
    std::optional<Stop> together_stop = RunIn(together.path(), options, Together);
    ASSERT_EQ(alone_stop.has_value(), together_stop.has_value());
    if (alone_stop) {
      EXPECT_EQ(together_stop->console, alone_stop->console);
      EXPECT_EQ(together_stop->log_text, alone_stop->log_text);
    }
    std::vector<std::string> differences = CompareTrees(alone.path(), together.path());
    EXPECT_TRUE(differences.empty()) << differences.front();
  }
}

std::vector<std::string> Boards() {
  std::vector<std::string> names;
  for (const auto& entry :
       fs::directory_iterator(std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance")) {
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

TEST(SharedReadingTest, AListModeAfterAFailedNodeModeUsesWhatWasGatheredForIt) {
  // The node mode stops at the missing poll log after reading the server
  // logs; a caller that goes on (the history import does) gets the mailer
  // and address lists those logs gave, as reading them again would.
  const std::string boards = std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/";
  TempDir alone, together;
  Untar(boards + "busy-hub-7/board.tar", alone.path());
  Untar(boards + "busy-hub-7/board.tar", together.path());
  fs::remove(alone / "orvane/logs/fidopoll.log");
  fs::remove(together / "orvane/logs/fidopoll.log");
  Options options;
  options.nodes = options.mailers = options.addresses = true;
  std::vector<std::string> failed;
  RunIn(together.path(), options, [&](const RunContext& run) {
    RunOutcome outcome;
    RunDataModes(run, outcome,
                 {{}, [&](DataMode, const RunError& e) { failed.push_back(e.what()); }});
  });
  RunIn(alone.path(), options, [](const RunContext& run) {
    try {
      NodeMode(run);
    } catch (const RunError&) {
    }
    std::string date = MailerMode(run, "").report.date;
    AddressMode(run, date);
  });
  EXPECT_EQ(failed, std::vector<std::string>{"File fidopoll.log, could not be opened"});
  std::vector<std::string> differences = CompareTrees(alone.path(), together.path());
  EXPECT_TRUE(differences.empty()) << differences.front();
}

// A stop requested while the modes run ends them, failed hook or not (the
// history import sets one): the modes after it do not run, and the threads
// reading ahead for them end.
TEST(SharedReadingTest, ARequestedStopEndsTheModesWhateverTheHooks) {
  TempDir dir;
  Untar(std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/busy-hub-7/board.tar", dir.path());
  Options options;
  options.echo = options.nodes = options.mailers = options.addresses = true;
  std::vector<DataMode> done;
  std::vector<std::string> failed;
  std::optional<Stop> stop = RunIn(dir.path(), options, [&](const RunContext& run) {
    RunOutcome outcome;
    RunDataModes(run, outcome,
                 {[&](DataMode mode, const RunOutcome&) {
                    done.push_back(mode);
                    RequestStop(SIGTERM);
                  },
                  [&](DataMode, const RunError& e) { failed.push_back(e.what()); }});
  });
  ForgetStopRequest();
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->console, std::vector<std::string>{"Stopped by SIGTERM (signal 15)"});
  EXPECT_EQ(stop->log_text, " ERROR: Stopped by SIGTERM (signal 15)");
  EXPECT_EQ(done, std::vector<DataMode>{DataMode::kEcho});
  EXPECT_EQ(failed, std::vector<std::string>{});
  EXPECT_TRUE(dir.Exists("echorpt.rpt"));
  EXPECT_FALSE(dir.Exists("noderpt.rpt"));
  EXPECT_FALSE(dir.Exists("maillist.dat"));
}

// What happens to the host logs between the E mode and the N mode's turn,
// or to the E mode itself. On a second core the server and poll logs are
// read while the E mode runs; the N mode must count the logs it finds at its
// turn, and stop where reading them then would.
struct BetweenModes {
  const char* name;
  std::function<void(const fs::path& run_dir)> before_run;  // may make the E mode fail
  std::function<void(const fs::path& logs)> after_echo;
};

TEST(SharedReadingTest, TheNodeModeCountsTheSessionLogsItFindsAtItsTurn) {
  const std::string boards = std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/";
  auto nothing = [](const fs::path&) {};
  const BetweenModes cases[] = {
      {"a rotated server log appears", nothing,
       [](const fs::path& logs) { fs::copy_file(logs / "mis.log", logs / "mis.4.log"); }},
      {"the last rotated server log goes", nothing,
       [](const fs::path& logs) { fs::remove(logs / "mis.3.log"); }},
      {"a rotated server log in the middle goes", nothing,
       [](const fs::path& logs) { fs::remove(logs / "mis.2.log"); }},
      {"the poll log goes", nothing,
       [](const fs::path& logs) { fs::remove(logs / "fidopoll.log"); }},
      {"the server log goes", nothing, [](const fs::path& logs) { fs::remove(logs / "mis.log"); }},
      {"the echomail report cannot be written",
       [](const fs::path& run_dir) { fs::create_directory(run_dir / "echorpt.rpt"); }, nothing},
      {"a rotated server log cannot be read",
       [](const fs::path& run_dir) {
         fs::remove(run_dir / "orvane/logs/mis.2.log");
         fs::create_directory(run_dir / "orvane/logs/mis.2.log");
       },
       nothing},
  };
  Options options;
  options.echo = options.nodes = options.mailers = options.addresses = true;
  options.echo_sorts.by_network = true;
  for (const BetweenModes& between : cases) {
    SCOPED_TRACE(between.name);
    TempDir alone, together;
    Untar(boards + "busy-hub-7/board.tar", alone.path());
    Untar(boards + "busy-hub-7/board.tar", together.path());
    between.before_run(alone.path());
    between.before_run(together.path());
    std::vector<std::string> alone_failed, together_failed;
    RunIn(together.path(), options, [&](const RunContext& run) {
      RunOutcome outcome;
      ModeHooks hooks{[&](DataMode mode, const RunOutcome&) {
                        if (mode == DataMode::kEcho) between.after_echo(together / "orvane/logs");
                      },
                      [&](DataMode, const RunError& e) { together_failed.push_back(e.what()); }};
      RunDataModes(run, outcome, hooks);
    });
    RunIn(alone.path(), options, [&](const RunContext& run) {
      auto each = [&](const std::function<void()>& mode) {
        try {
          mode();
        } catch (const RunError& e) {
          alone_failed.push_back(e.what());
        }
      };
      std::string date;
      each([&] {
        date = EchoMode(run).report.date;
        between.after_echo(alone / "orvane/logs");
      });
      each([&] { NodeMode(run); });
      each([&] { date = MailerMode(run, date).report.date; });
      each([&] { AddressMode(run, date); });
    });
    EXPECT_EQ(together_failed, alone_failed);
    std::vector<std::string> differences = CompareTrees(alone.path(), together.path());
    EXPECT_TRUE(differences.empty()) << differences.front();
  }
}

// The list modes take the lists gathered while an earlier reading read their
// logs, when the logs they find bear the names read: a server log emptied
// after the N mode leaves the mailer and address lists as they were.
TEST(SharedReadingTest, TheListModesTakeWhatWasGatheredForTheLogsTheyFind) {
  const std::string boards = std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/";
  const char* lists[] = {"maillist.dat", "mailrpt.rpt", "onetlist.dat", "onetrpt.rpt"};
  for (bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "E N M T" : "N M T");
    Options options;
    options.echo = echo;
    options.nodes = options.mailers = options.addresses = true;
    options.echo_sorts.by_network = true;
    TempDir as_is, emptied;
    Untar(boards + "busy-hub-7/board.tar", as_is.path());
    Untar(boards + "busy-hub-7/board.tar", emptied.path());
    RunIn(as_is.path(), options, Together);
    RunIn(emptied.path(), options, [&](const RunContext& run) {
      RunOutcome outcome;
      ModeHooks hooks;
      hooks.done = [&](DataMode mode, const RunOutcome&) {
        if (mode == DataMode::kNodes) emptied.Write("orvane/logs/mis.log", "");
      };
      RunDataModes(run, outcome, hooks);
    });
    for (const char* file : lists) {
      EXPECT_EQ(emptied.Read(file), as_is.Read(file)) << file;
    }
  }
}

// Whether this process has `path` open, as /proc/self/fd tells.
bool HasOpen(const fs::path& path) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd", error)) {
    if (fs::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}

// On a second core the N mode takes the server logs read during the E mode:
// a server log emptied after that reading, its name unchanged, still counts
// what it held. The poll log is long, so that the reading is still on it
// when the E mode ends.
TEST(SharedReadingTest, TheNodeModeTakesTheServerLogsReadDuringTheEchoMode) {
  if (!SecondCoreAvailable()) GTEST_SKIP() << "one core: nothing is read ahead";
  const std::string boards = std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/";
  Options options;
  options.echo = options.nodes = true;
  options.echo_sorts.by_network = true;
  TempDir as_is, emptied;
  for (const TempDir* dir : {&as_is, &emptied}) {
    Untar(boards + "busy-hub-7/board.tar", dir->path());
    const std::string poll = dir->Read("orvane/logs/fidopoll.log");
    std::string long_poll;
    for (int k = 0; k < 200; ++k) long_poll += poll;
    dir->Write("orvane/logs/fidopoll.log", long_poll);
  }
  RunIn(as_is.path(), options, Together);
  bool emptied_in_time = false;
  RunIn(emptied.path(), options, [&](const RunContext& run) {
    ModeHooks hooks;
    hooks.done = [&](DataMode mode, const RunOutcome&) {
      if (mode != DataMode::kEcho) return;
      const fs::path poll = fs::canonical(emptied / "orvane/logs/fidopoll.log");
      for (int wait = 0; wait < 2000 && !emptied_in_time; ++wait) {
        emptied_in_time = HasOpen(poll);
        if (!emptied_in_time) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      emptied.Write("orvane/logs/mis.log", "");
    };
    RunOutcome outcome;
    RunDataModes(run, outcome, hooks);
  });
  ASSERT_TRUE(emptied_in_time) << "the poll log was never seen open";
  EXPECT_EQ(emptied.Read(kNodeTallyFile), as_is.Read(kNodeTallyFile));
  EXPECT_EQ(emptied.Read("noderpt.rpt"), as_is.Read("noderpt.rpt"));
}

}  // namespace
}  // namespace hubtally
