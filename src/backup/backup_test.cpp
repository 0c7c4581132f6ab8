/*
 * Runs the dated backup on real files in a temporary directory and checks where entries end up,
 * which lines reach the activity log and what the thrown stop carries. The move tests write logs,
 * call Backup(), which enters the day directory and then moves the logs, and read the results back
 * from disk. Substitute move functions bring in failures, or a stop request, at a chosen entry.
 * The working directory and the stop request belong to the whole process, so a test that raises a
 * request also has to clear it.
 */
#include "backup/backup.h"

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "base/run_error.h"
#include "base/stop_request.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// A run directory with the host's logs in bbslogs/ and the activity log
// beside them; the backup day is 2018/3/7.
class BackupTest : public testing::Test {
 protected:
  BackupTest() : back_(fs::current_path()) {
    // Expected paths are compared as text with the system's working directory, which has its links
    // resolved; a temporary directory reached through a link would not match without this.
    run_dir_ = fs::canonical(dir_.path()).string();
    fs::create_directory(dir_ / "bbslogs");
    // The name must not end in .log: with the run directory as the host directory, the backup
    // would move this file too, and Events() would no longer find it here.
    log_.Open(dir_ / "activity.txt");
  }

  std::string Host() const { return run_dir_ + "/bbslogs"; }
  std::string Day() const { return Host() + "/2018/3/7"; }

  // The activity-log lines written so far, time stamps cut off.
  std::vector<std::string> Events() {
    log_.Close();
    std::istringstream in(dir_.Read("activity.txt"));
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) events.push_back(line.substr(20));
    return events;
  }

  // The console lines of the stop, or one line saying there was none.
  template <class Step>
  std::vector<std::string> StopOf(Step step) {
    try {
      step();
    } catch (const RunError& error) {
      // A failed directory or move gives RunError console lines only. A stop request also carries
      // log text, so its test catches the exception itself instead of using this helper.
      EXPECT_EQ(error.log_text(), "");
      return error.console_lines();
    }
    return {"(no halt)"};
  }

  BackupDirectories EnterDay() { return EnterBackupDay(run_dir_, host_log_dir_, kDay, log_); }

  void Backup(MoveFunction move = MoveWithoutReplacing) {
    BackupDirectories dirs = EnterDay();
    backup_day_dir_ = dirs.backup_day_dir;
    MoveHostLogs(dirs, log_, move);
  }

  static inline const BackupDay kDay{"2018", "3", "7"};
  TempDir dir_;
  DirectoryChange back_;
  std::string run_dir_;
  std::string host_log_dir_ = "bbslogs/";
  ActivityLog log_;
  std::string backup_day_dir_;  // where the last Backup() moved the logs
};

const std::string kSeparator(kSeparatorText);

TEST(BackupLogNameTest, EndsInDotLogCaseSensitiveHiddenIncluded) {
  // The platform's matching of "*.log" without FNM_PERIOD: a leading dot is
  // an ordinary character, so hidden logs and ".log" itself are logs.
  struct Case {
    const char* name;
    bool log;
  } cases[] = {{"mis.log", true},    {".log", true},      {".old.log", true}, {"..log", true},
               {"a.b.log", true},    {"mis.LOG", false},  {"mis.Log", false}, {"log", false},
               {"mis.log.1", false}, {"mis.logx", false}, {"mislog", false},  {".", false},
               {"..", false}};
  // The dot entries matter because LogNamesHere has no check of its own for what readdir returns
  // besides IsLogName; "mis.log.1" matters because a copy renamed by MoveIntoDay no longer counts
  // as a log.
  for (const Case& c : cases) {
    EXPECT_EQ(IsLogName(c.name), c.log) << c.name;
    EXPECT_EQ(::fnmatch("*.log", c.name, 0) == 0, c.log) << c.name;
  }
}

// The second pass finds all three levels in place, so MakeLevel creates nothing, yet
// EnterBackupDay writes its line for each level regardless: two passes of four lines give eight.
// Starting again from inside the day directory works because run_dir_ is absolute.
TEST_F(BackupTest, LevelsAreMadeOnceAndLoggedEveryTime) {
  for (int pass = 0; pass < 2; ++pass) {
    BackupDirectories dirs = EnterDay();
    EXPECT_EQ(dirs.backup_day_dir, Day());
    EXPECT_EQ(fs::current_path(), Day());
  }
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          " Created directory 2018",
                          " Created directory 3",
                          " Created directory 7",
                          " Changed to directory " + Day(),
                          " Created directory 2018",
                          " Created directory 3",
                          " Created directory 7",
                          " Changed to directory " + Day(),
                      }));
}

TEST_F(BackupTest, EmptyHostDirectoryMeansTheRunDirectory) {
  host_log_dir_ = "";
  dir_.Write("mis.log", "x");
  Backup();
  EXPECT_EQ(backup_day_dir_, run_dir_ + "/2018/3/7");
  EXPECT_EQ(dir_.Read("2018/3/7/mis.log"), "x");
  EXPECT_EQ(fs::current_path(), run_dir_);
}

TEST_F(BackupTest, DirectoriesThatCannotBeEnteredOrMadeStopTheRun) {
  struct Case {
    const char* what;
    std::string host_log_dir, blocked, expected;
  } cases[] = {
      {"missing host directory", "nothere/", "",
       "Could not change to directory nothere/: File not found"},
      {"year is a file", "bbslogs/", "bbslogs/2018",
       "Could not create directory 2018: File exists"},
      {"day is a file", "bbslogs/", "bbslogs/2018/3/7",
       "Could not create directory 7: File exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "bbslogs");
    if (!c.blocked.empty()) dir_.Write(c.blocked, "in the way");
    EXPECT_EQ(StopOf([&] { EnterBackupDay(run_dir_, c.host_log_dir, kDay, log_); }),
              std::vector<std::string>{c.expected});
  }

  // A level reached through a link that leads nowhere cannot be made either.
  fs::remove_all(dir_ / "bbslogs");
  fs::create_directory(dir_ / "bbslogs");
  // mkdir answers EEXIST for a link even when its target is missing, and the second
  // DirectoryExists check finds no directory behind it, so MakeLevel throws instead of accepting
  // the level as made by someone else.
  fs::create_symlink("nowhere", dir_ / "bbslogs/2018");
  EXPECT_EQ(StopOf([&] { EnterDay(); }),
            std::vector<std::string>{"Could not create directory 2018: File exists"});

  const std::string lost = run_dir_ + "/gone";
  EXPECT_EQ(StopOf([&] { EnterBackupDay(lost, host_log_dir_, kDay, log_); }),
            std::vector<std::string>{"Could not change to directory " + lost + ": File not found"});
}

// Each file holds its own name, so reading it back shows that the right content arrived under the
// right name. The order follows unsigned bytes: '.' is 0x2E, 'B' 0x42, 'a' 0x61, and 0xE9 comes
// last. The earlier backup in 2018/1/1 stays because only the host directory itself is listed.
TEST_F(BackupTest, MovesEveryLogInByteOrderAndLeavesTheRest) {
  for (const char* name : {"b.log", "a.log", "B.log", ".x.log", ".log", "\xe9t\xe9.log", "A.LOG",
                           "a.log.1", "notes.txt"}) {
    dir_.Write(std::string("bbslogs/") + name, name);
  }
  dir_.Write("bbslogs/dir.log/inner", "kept inside");
  dir_.Write("bbslogs/2018/1/1/old.log", "an earlier backup");

  Backup();

  std::vector<std::string> events = Events();
  EXPECT_EQ(std::vector<std::string>(events.begin() + 4, events.end()),
            (std::vector<std::string>{" Moved Log file .log", " Moved Log file .x.log",
                                      " Moved Log file B.log", " Moved Log file a.log",
                                      " Moved Log file b.log", " Moved Log file dir.log",
                                      " Moved Log file \xe9t\xe9.log"}));
  for (const char* name : {".log", ".x.log", "B.log", "a.log", "b.log", "\xe9t\xe9.log"}) {
    EXPECT_EQ(dir_.Read(std::string("bbslogs/2018/3/7/") + name), name);
  }
  EXPECT_EQ(dir_.Read("bbslogs/2018/3/7/dir.log/inner"), "kept inside");
  for (const char* name : {"A.LOG", "a.log.1", "notes.txt", "2018/1/1/old.log"}) {
    EXPECT_TRUE(dir_.Exists(std::string("bbslogs/") + name)) << name;
  }
  EXPECT_EQ(fs::current_path(), Host());
}

// For mis.log the tries run mis.log, mis.log.1, mis.log.2: the first two answer EEXIST and the
// third is free, so the gap is filled and mis.log.3 is never reached. fidopoll.log keeps its own
// name, since a taken fidopoll.log.1 does not matter while the plain name is free.
TEST_F(BackupTest, TakenNameGivesTheSmallestFreeNumber) {
  for (const char* name : {"mis.log", "mis.log.1", "mis.log.3", "fidopoll.log.1"}) {
    dir_.Write(std::string("bbslogs/2018/3/7/") + name, "earlier");
  }
  dir_.Write("bbslogs/mis.log", "now");
  dir_.Write("bbslogs/fidopoll.log", "now");

  Backup();

  std::vector<std::string> events = Events();
  EXPECT_EQ(std::vector<std::string>(events.begin() + 4, events.end()),
            (std::vector<std::string>{" Moved Log file fidopoll.log",
                                      " Moved Log file mis.log as mis.log.2"}));
  EXPECT_EQ(dir_.Read("bbslogs/2018/3/7/fidopoll.log"), "now");
  EXPECT_EQ(dir_.Read("bbslogs/2018/3/7/mis.log.2"), "now");
  for (const char* name : {"mis.log", "mis.log.1", "mis.log.3", "fidopoll.log.1"}) {
    EXPECT_EQ(dir_.Read(std::string("bbslogs/2018/3/7/") + name), "earlier") << name;
  }
}

// Fails the moves of b.log and d.log the way a file system would.
int FailSome(int from_dir, const char* from, int to_dir, const char* to) {
  // The answer must not be EEXIST: MoveIntoDay would read it as a taken name and, as the source
  // name stays the same, keep trying new numbers without end.
  if (std::strcmp(from, "b.log") == 0) return EIO;
  if (std::strcmp(from, "d.log") == 0) return ENOENT;
  return MoveWithoutReplacing(from_dir, from, to_dir, to);
}

TEST_F(BackupTest, FailedMovesAreReportedAfterTheOthersAreMoved) {
  for (const char* name : {"a.log", "b.log", "c.log", "d.log", "e.log"}) {
    dir_.Write(std::string("bbslogs/") + name, name);
  }

  EXPECT_EQ(StopOf([&] { Backup(FailSome); }),
            (std::vector<std::string>{"Log file b.log could not be moved: Input/output error",
                                      "Log file d.log could not be moved: File not found"}));

  std::vector<std::string> events = Events();
  EXPECT_EQ(std::vector<std::string>(events.begin() + 4, events.end()),
            (std::vector<std::string>{
                " Moved Log file a.log", kSeparator, " ERROR: Could not move log file b.log",
                " Moved Log file c.log", kSeparator, " ERROR: Could not move log file d.log",
                " Moved Log file e.log"}));
  for (const char* name : {"a.log", "c.log", "e.log"}) {
    EXPECT_TRUE(dir_.Exists(std::string("bbslogs/2018/3/7/") + name)) << name;
  }
  for (const char* name : {"b.log", "d.log"}) {
    EXPECT_TRUE(dir_.Exists(std::string("bbslogs/") + name)) << name;
  }
}

// Fails b.log's move as FailSome does, and asks for a stop as c.log is
// moved: the stop comes before the next move.
int FailBThenStopAtC(int from_dir, const char* from, int to_dir, const char* to) {
  // The request is set before the move, but the loop looks at it only ahead of an entry, so c.log
  // is still moved and d.log is never tried. FailSome's error for d.log therefore does not appear
  // in the console lines.
  if (std::strcmp(from, "c.log") == 0) RequestStop(SIGTERM);
  return FailSome(from_dir, from, to_dir, to);
}

TEST_F(BackupTest, ARequestedStopComesBetweenTwoMovesAfterTheFailuresSoFar) {
  for (const char* name : {"a.log", "b.log", "c.log", "d.log", "e.log"}) {
    dir_.Write(std::string("bbslogs/") + name, name);
  }

  int exit_status = 0;
  std::string log_text;
  try {
    Backup(FailBThenStopAtC);
  } catch (const RunError& error) {
    exit_status = error.exit_status();
    log_text = error.log_text();
    EXPECT_EQ(error.console_lines(),
              (std::vector<std::string>{"Log file b.log could not be moved: Input/output error",
                                        "Stopped by SIGTERM (signal 15)"}));
  }
  // The request outlives the exception; left in place, it would stop the next backup in this
  // process before its first move.
  ForgetStopRequest();

  EXPECT_EQ(exit_status, 128 + SIGTERM);
  EXPECT_EQ(log_text, " ERROR: Stopped by SIGTERM (signal 15)");
  std::vector<std::string> events = Events();
  EXPECT_EQ(
      std::vector<std::string>(events.begin() + 4, events.end()),
      (std::vector<std::string>{" Moved Log file a.log", kSeparator,
                                " ERROR: Could not move log file b.log", " Moved Log file c.log"}));
  for (const char* name : {"a.log", "c.log"}) {
    EXPECT_TRUE(dir_.Exists(std::string("bbslogs/2018/3/7/") + name)) << name;
  }
  for (const char* name : {"b.log", "d.log", "e.log"}) {
    EXPECT_TRUE(dir_.Exists(std::string("bbslogs/") + name)) << name;
  }

  // With no failure before it, the stop is the request alone.
  for (const char* name : {"b.log", "d.log", "e.log"}) {
    fs::remove(dir_ / (std::string("bbslogs/") + name));
  }
  // One log has to be there: the request is checked inside the loop over the logs, so an empty
  // host directory would end without a stop. No move has failed yet, so StopAfter throws the
  // StopRequest itself, with status 128 + 2 = 130.
  dir_.Write("bbslogs/f.log", "f");
  RequestStop(SIGINT);
  try {
    Backup();
    ADD_FAILURE() << "no stop";
  } catch (const StopRequest& stop) {
    EXPECT_EQ(stop.exit_status(), 128 + SIGINT);
  }
  ForgetStopRequest();
  EXPECT_TRUE(dir_.Exists("bbslogs/f.log"));
}

TEST_F(BackupTest, LinkedLevelStillMovesFromTheHostDirectory) {
  // The year level leads elsewhere: climbing three levels from the day
  // directory would reach the run directory, not the host's log directory.
  fs::create_directory(dir_ / "elsewhere");
  fs::create_symlink("../elsewhere", dir_ / "bbslogs/2018");
  dir_.Write("bbslogs/mis.log", "host");
  // This file sits where a climb of three levels from elsewhere/3/7 would end, so a backup that
  // returned that way would move it and leave mis.log behind.
  dir_.Write("run.log", "not the host's");

  Backup();

  EXPECT_EQ(backup_day_dir_, run_dir_ + "/elsewhere/3/7");
  EXPECT_EQ(dir_.Read("elsewhere/3/7/mis.log"), "host");
  EXPECT_EQ(dir_.Read("run.log"), "not the host's");
  EXPECT_EQ(fs::current_path(), Host());
}

}  // namespace
}  // namespace hubtally
