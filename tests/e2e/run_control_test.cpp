// Start-up, the fixed mode order and the three ways a run ends, through the
// real binary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/board_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

TEST(RunControlTest, HelpScreenFromNoArgumentOrAHelpArgument) {
  // Four ways to ask for help: no argument at all, a lower-case h, a question mark between two
  // modes, and H before a mode. Help wins even when N, M or E is also given, which the missing
  // nodecnt.dat below bears out for N.
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"h"}, {"N", "?", "M"}, {"H", "E"}}) {
    TempDir dir;
    dir.Write("qvx.ini", "LogPath=own/\n");
    dir.Write("logs/.keep", "");
    RunResult result = RunHubtally(dir.path(), args);
    EXPECT_EQ(result.exit_status, 0);
    // The 72 characters compared include the newline, so the ruler line must open the output and
    // have exactly this width.
    EXPECT_EQ(result.console.substr(0, 72),
              "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\n");
    EXPECT_NE(result.console.find("Example...   Linux/64:\n./hubtally D7 N E1 L T M\n"),
              std::string::npos);
    std::vector<std::string> events = UnstampedLines(dir.Read("logs/hubtally.log"));
    // Three header lines and the outcome make four events. The assertion stops the test here
    // because events[3] is read next. The log is looked for in logs/ although LogPath says own/.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3], " Program run and displayed Help file!");
    EXPECT_FALSE(dir.Exists("hubtally.log"));
    EXPECT_FALSE(dir.Exists("nodecnt.dat"));
  }
}

TEST(RunControlTest, HeaderLinesAndTheNormalEnd) {
  TempDir dir;
  dir.Write("qvx.ini", "LogPath=own/\n");
  dir.Write("own/.keep", "");
  // Each argument is echoed with one space after it, so the empty one shows up as a second space:
  // "D7 ", " " and "x y " join to "D7  x y ".
  RunResult result = RunHubtally(dir.path(), {"D7", "", "x y"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.console, kRunCompleted);
  EXPECT_EQ(UnstampedLines(dir.Read("own/hubtally.log")),
            (std::vector<std::string>{kSectionSeparator, " QVX OrvaneBBS Multi Tool 2.0.0.0",
                                      " hubtally D7  x y ", " Completed All Processes"}));
  EXPECT_FALSE(dir.Exists("hubtally.log"));
}

TEST(RunControlTest, ANulByteInLogPathCannotSendTheLogOverAnotherFile) {
  // The setting ends at the NUL; the log's own name is still appended to it.
  TempDir dir;
  // The length is given because a plain C string would end at the NUL: 15 characters before it,
  // the NUL itself and 5 after it make 21.
  const std::string config("LogPath=qvx.ini\0own/\n", 21);
  dir.Write("qvx.ini", config);
  RunResult result = RunHubtally(dir.path(), {"D7"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(dir.Read("qvx.ini"), config);
  EXPECT_EQ(UnstampedLines(dir.Read("qvx.inihubtally.log")).back(), " Completed All Processes");
}

TEST(RunControlTest, TheLogStaysAndGrowsWithoutALogPathOrWhenItsDirectoryIsMissing) {
  // The first configuration has no LogPath and the second names a directory that is never created.
  // In both cases the log has to stay in the run directory.
  for (const char* config : {"BBS=x\n", "LogPath=missing/\n"}) {
    TempDir dir;
    dir.Write("qvx.ini", config);
    RunHubtally(dir.path(), {"D1"});
    RunResult second = RunHubtally(dir.path(), {"D2"});
    EXPECT_EQ(second.exit_status, 0);
    std::vector<std::string> events = UnstampedLines(dir.Read("hubtally.log"));
    // Two runs of four lines each: the second run's separator is at index 4 and its command echo
    // at index 6, so the log was appended to and not started afresh.
    ASSERT_EQ(events.size(), 8u) << config;
    EXPECT_EQ(events[4], kSectionSeparator);
    EXPECT_EQ(events[6], " hubtally D2 ");
  }
}

TEST(RunControlTest, ModesRunInTheFixedOrderWhateverTheArguments) {
  TempDir dir;
  dir.Write("qvx.ini", "OrvaneLogs=hl/\nLogPath=logs/\n");
  for (const char* log : {"mutil.log", "mis.log", "fidopoll.log"})
    dir.Write(std::string("hl/") + log, "");
  dir.Write("logs/.keep", "");
  // The arguments come in the reverse of the expected order E, N, M, T, and in mixed case, so
  // following the command line would fail the checks below.
  RunResult result = RunHubtally(dir.path(), {"T", "M", "e1", "n"});
  EXPECT_EQ(result.exit_status, 0);
  std::string log = dir.Read("logs/hubtally.log");
  size_t echo = log.find(" Processing Incoming Echomail");
  size_t node = log.find(" Reading MUTIL.LOG to gather information");
  size_t mailer = log.find(" Reading the MIS.LOG file\n");
  size_t onet = log.find(" Generating Other Network Report");
  // find gives npos, the largest size_t, for text that is missing. Each text on the left of a
  // comparison is thus proved present, and only the last one needs its own check against npos.
  EXPECT_LT(echo, node);
  EXPECT_LT(node, mailer);
  EXPECT_LT(mailer, onet);
  EXPECT_NE(onet, std::string::npos);
}

TEST(RunControlTest, AnErrorStopMovesTheLogToLogs) {
  TempDir dir;
  dir.Write("qvx.ini", "OrvaneLogs=hl/\nLogPath=own/\n");
  dir.Write("hl/mutil.log", "");
  dir.Write("logs/.keep", "");
  RunResult result = RunHubtally(dir.path(), {"N"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.console, "File handling error occurred. Details: File not found\n");
  std::vector<std::string> events = UnstampedLines(dir.Read("logs/hubtally.log"));
  // The last event is the step that was under way, so nothing was logged after the failure, and no
  // "Completed All Processes" line follows.
  EXPECT_EQ(events.back(), " Reading MUTIL.LOG to gather information");
  EXPECT_FALSE(dir.Exists("noderpt.rpt"));
}

TEST(RunControlTest, AnActivityLogThatCannotBeOpenedStopsTheRun) {
  TempDir dir;
  ::mkdir((dir / "hubtally.log").c_str(), 0755);
  // A directory already has the log's name, so opening it for writing fails with "Is a directory"
  // for any user, root included, which a permission bit would not ensure.
  RunResult result = RunHubtally(dir.path(), {"E"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.console,
            "File handling error occurred. Details: File not found\n"
            "Could not open activity log hubtally.log: Is a directory\n");
  EXPECT_FALSE(dir.Exists("echocnt.dat"));
}

}  // namespace
}  // namespace hubtally
