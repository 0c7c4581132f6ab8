// The L mode end to end: the real binary on small boards, whole run
// directories compared with the tree the backup must leave behind.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "base/activity_log.h"
#include "support/board_run.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStamp = "2000 Jan 01 00:00:00";

class BackupEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    if (NearMidnight()) GTEST_SKIP() << "too close to midnight";
    day_ = Yesterday();
    run_path_ = fs::canonical(board_.path()).string();
    fs::create_directory(board_ / "logs");
    fs::create_directory(expected_ / "logs");
  }

  // The same file in the board before the run and in the expected tree.
  void Both(const std::string& name, const std::string& content) {
    board_.Write(name, content);
    expected_.Write(name, content);
  }

  // An activity log of one "hubtally L" run holding `events`, time stamps
  // as the comparison masks them. A section start is its separator event,
  // then its text.
  static std::string Log(const std::vector<std::string>& events) {
    std::string text = std::string(kSeparatorText) + "\n" + kStamp +
                       " QVX OrvaneBBS Multi Tool 2.0.0.0\n" + kStamp + " hubtally L \n";
    for (const std::string& e : events) text += kStamp + e + "\n";
    return text;
  }
  std::vector<std::string> Levels() const {
    return {" Created directory " + day_.year, " Created directory " + day_.month,
            " Created directory " + day_.day};
  }
  // The events of a backup that made or reused the levels under `host`.
  std::vector<std::string> Entered(const std::string& host, std::vector<std::string> moves) {
    std::vector<std::string> events = Levels();
    events.push_back(" Changed to directory " + run_path_ + "/" + host + day_.Path());
    events.insert(events.end(), moves.begin(), moves.end());
    return events;
  }

  // One activity log of the board, whatever its name, against `expected`.
  void ExpectLog(const std::string& name, const std::string& expected) {
    std::string why;
    EXPECT_TRUE(SameWithMasks("hubtally.log", expected, board_.Read(name), &why))
        << name << ": " << why;
  }

  void ExpectTreeAsExpected() {
    for (const std::string& problem : CompareTrees(expected_.path(), board_.path())) {
      ADD_FAILURE() << problem;
    }
  }

  TempDir board_, expected_;
  DayLevels day_;
  std::string run_path_;
};

TEST_F(BackupEndToEndTest, FirstBackupMovesTheHostLogsAndNothingElse) {
  Both("qvx.ini", "OrvaneLogs=bbslogs/\nLogPath=logs/\n");
  board_.Write("bbslogs/mis.log", "server\n");
  board_.Write("bbslogs/fidopoll.log", "poll\n");
  board_.Write("bbslogs/.hidden.log", "hidden\n");
  board_.Write("bbslogs/dir.log/inner.log", "inside a directory\n");
  Both("bbslogs/MUTIL.LOG", "upper case\n");
  Both("bbslogs/mis.log.1", "rotated the other way\n");
  Both("bbslogs/2000/1/1/old.log", "an earlier backup\n");
  const std::string day = "bbslogs/" + day_.Path() + "/";
  expected_.Write(day + "mis.log", "server\n");
  expected_.Write(day + "fidopoll.log", "poll\n");
  expected_.Write(day + ".hidden.log", "hidden\n");
  expected_.Write(day + "dir.log/inner.log", "inside a directory\n");
  expected_.Write(
      "logs/hubtally.log",
      Log(Entered("bbslogs/", {" Moved Log file .hidden.log", " Moved Log file dir.log",
                               " Moved Log file fidopoll.log", " Moved Log file mis.log",
                               " Completed All Processes"})));

  RunResult result = RunHubtally(board_.path(), {"L"});

  EXPECT_EQ(result.console, kRunCompleted);
  EXPECT_EQ(result.exit_status, 0);
  ExpectTreeAsExpected();
}

TEST_F(BackupEndToEndTest, LaterBackupsTheSameDayKeepTheEarlierCopies) {
  Both("qvx.ini", "OrvaneLogs=bbslogs/\nLogPath=logs/\n");
  const std::string day = "bbslogs/" + day_.Path() + "/";
  struct Pass {
    std::vector<std::pair<std::string, std::string>> logs;  // name, content
    std::vector<std::string> moves;
  } const passes[] = {
      {{{"mis.log", "first\n"}}, {" Moved Log file mis.log"}},
      {{{"mis.log", "second\n"}, {"fidopoll.log", "poll\n"}},
       {" Moved Log file fidopoll.log", " Moved Log file mis.log as mis.log.1"}},
      {{}, {}},  // nothing to move: the levels and the directory only
      {{{"fidopoll.log", "poll again\n"}, {"mis.log", "third\n"}},
       {" Moved Log file fidopoll.log as fidopoll.log.1", " Moved Log file mis.log as mis.log.2"}},
  };
  for (const Pass& pass : passes) {
    for (const auto& [name, content] : pass.logs) board_.Write("bbslogs/" + name, content);
    std::vector<std::string> events = Entered("bbslogs/", pass.moves);
    events.push_back(" Completed All Processes");
    expected_.Write("logs/hubtally.log", Log(events));

    RunResult result = RunHubtally(board_.path(), {"L"});

    EXPECT_EQ(result.console, kRunCompleted);
    EXPECT_EQ(result.exit_status, 0);
    ExpectLog("logs/hubtally.log", Log(events));
  }
  expected_.Write(day + "mis.log", "first\n");
  expected_.Write(day + "mis.log.1", "second\n");
  expected_.Write(day + "mis.log.2", "third\n");
  expected_.Write(day + "fidopoll.log", "poll\n");
  expected_.Write(day + "fidopoll.log.1", "poll again\n");
  ExpectTreeAsExpected();
}

TEST_F(BackupEndToEndTest, DirectoryThatCannotBeMadeOrEnteredStopsTheRun) {
  struct Case {
    const char* what;
    std::string orvanelogs;
    std::string blocked;  // a file where a directory should be
    std::string console;
    size_t levels_made;
  } const cases[] = {
      {"missing host directory", "nothere/", "",
       "Could not change to directory nothere/: File not found\n", 0},
      {"year blocked by a file", "bbslogs/", day_.year,
       "Could not create directory " + day_.year + ": File exists\n", 0},
      {"month blocked by a file", "bbslogs/", day_.year + "/" + day_.month,
       "Could not create directory " + day_.month + ": File exists\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir board, expected;
    for (TempDir* dir : {&board, &expected}) {
      dir->Write("qvx.ini", "OrvaneLogs=" + c.orvanelogs + "\nLogPath=elsewhere/\n");
      dir->Write("bbslogs/mis.log", "stays\n");
      fs::create_directory(dir->path() + "/logs");
      if (!c.blocked.empty()) dir->Write("bbslogs/" + c.blocked, "in the way\n");
    }
    std::vector<std::string> levels = Levels();
    levels.resize(c.levels_made);
    expected.Write("logs/hubtally.log", Log(levels));

    RunResult result = RunHubtally(board.path(), {"L"});

    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.exit_status, 1);
    for (const std::string& problem : CompareTrees(expected.path(), board.path())) {
      ADD_FAILURE() << problem;
    }
  }
}

TEST_F(BackupEndToEndTest, FailedMoveIsReportedTheOthersMovedThenTheRunStops) {
  // The year level is a link into the directory b.log, so moving b.log
  // would put a directory inside itself: the file system refuses.
  Both("qvx.ini", "OrvaneLogs=bbslogs/\nLogPath=logs/\n");
  board_.Write("bbslogs/a.log", "a\n");
  board_.Write("bbslogs/c.log", "c\n");
  for (TempDir* dir : {&board_, &expected_}) {
    fs::create_directories(dir->path() + "/bbslogs/b.log");
    fs::create_directory_symlink("b.log", dir->path() + "/bbslogs/" + day_.year);
  }
  const std::string day = "bbslogs/b.log/" + day_.month + "/" + day_.day + "/";
  expected_.Write(day + "a.log", "a\n");
  expected_.Write(day + "c.log", "c\n");
  std::vector<std::string> events = Levels();
  events.insert(events.end(),
                {" Changed to directory " + run_path_ + "/" + day.substr(0, day.size() - 1),
                 " Moved Log file a.log", std::string(kSeparatorText),
                 " ERROR: Could not move log file b.log", " Moved Log file c.log"});
  expected_.Write("logs/hubtally.log", Log(events));

  RunResult result = RunHubtally(board_.path(), {"L"});

  EXPECT_EQ(result.console, "Log file b.log could not be moved: Invalid argument\n");
  EXPECT_EQ(result.exit_status, 1);
  ExpectTreeAsExpected();
}

TEST_F(BackupEndToEndTest, RunDirectoryAsHostMovesTheActivityLogToo) {
  // The activity log is moved while open: the rest of the run is written to
  // the moved file, and the closing move finds nothing to move.
  Both("qvx.ini", "LogPath=logs/\n");
  board_.Write("mis.log", "server\n");
  const std::string day = day_.Path() + "/";
  expected_.Write(day + "mis.log", "server\n");
  expected_.Write(day + "hubtally.log",
                  Log(Entered("", {" Moved Log file hubtally.log", " Moved Log file mis.log",
                                   " Completed All Processes"})));

  RunResult result = RunHubtally(board_.path(), {"L"});

  EXPECT_EQ(result.console, kRunCompleted);
  EXPECT_EQ(result.exit_status, 0);
  ExpectTreeAsExpected();

  // A second run the same day keeps the first run's log beside its own.
  result = RunHubtally(board_.path(), {"L"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_FALSE(board_.Exists("hubtally.log"));
  ExpectLog(day + "hubtally.log", expected_.Read(day + "hubtally.log"));
  ExpectLog(day + "hubtally.log.1",
            Log(Entered("", {" Moved Log file hubtally.log as hubtally.log.1",
                             " Completed All Processes"})));
}

}  // namespace
}  // namespace hubtally
