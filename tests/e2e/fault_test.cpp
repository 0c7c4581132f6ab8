// File-system faults around a run of the sample board (faults that hold for
// root too): each ends with its console lines and exit status 1, the
// activity log readable and moved to logs/, nothing crashed or left
// looking complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "support/board_run.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// One row of the table that FaultTest runs: `fault` damages a fresh copy of the sample board on
// disk, the program runs there with `args`, and `console` is compared with the whole output, so it
// must hold each line's newline.
struct FaultCase {
  const char* what;
  std::function<void(const TempDir&)> fault;
  std::vector<std::string> args;
  std::string console;
  // An empty string leaves the last event unchecked; it does not claim that the log is empty.
  std::string last_log_line;  // the activity log's last event, time stamp removed; may be empty
};

void MakeDirectory(const TempDir& d, const std::string& name) { fs::create_directory(d / name); }
// Opening /dev/full succeeds and each write to it fails with ENOSPC, so a file linked to it fails
// at the first flush, not at the open.
void LinkToFull(const TempDir& d, const std::string& name) {
  fs::create_symlink("/dev/full", d / name);
}
void SetHostLogs(const TempDir& d, const std::string& value) {
  std::string ini = d.Read("qvx.ini");
  // 20 is the length of "OrvaneLogs=hostlogs/" (11 + 9). The sample qvx.ini must contain that
  // text: without it `find` gives npos and `replace` throws std::out_of_range.
  ini.replace(ini.find("OrvaneLogs=hostlogs/"), 20, "OrvaneLogs=" + value);
  d.Write("qvx.ini", ini);
}
void ReplaceByDirectory(const TempDir& d, const std::string& name) {
  // The name must be free first, since create_directory fails on an existing regular file. A name
  // that does not exist is fine here: remove then just returns false.
  fs::remove(d / name);
  fs::create_directory(d / name);
}
// A FIFO with no writer or reader: opening it the ordinary way waits for ever.
void ReplaceByFifo(const TempDir& d, const std::string& name) {
  fs::remove(d / name);
  // ASSERT_EQ can stand here because the helper returns void; a failure leaves the helper at once.
  ASSERT_EQ(::mkfifo((d / name).c_str(), 0644), 0);
}
// A device that never ends, in a log's place.
void ReplaceByDevice(const TempDir& d, const std::string& name, const char* device) {
  fs::remove(d / name);
  fs::create_symlink(device, d / name);
}

// The last line of a text that ends in a newline: `end` is that newline, and the search for the
// one before it starts at `end - 1`. For "a\nb\n", end is 3 and start is 1, which gives "b". With
// one line alone start is npos, and the unsigned arithmetic wraps round to a length of `end`, the
// whole line.
std::string LastLine(const std::string& text) {
  size_t end = text.size() - 1;
  size_t start = text.rfind('\n', end - 1);
  std::string line = text.substr(start == std::string::npos ? 0 : start + 1, end - start - 1);
  // Takes off the 20 characters of the time stamp but not the space after them, which is why the
  // expected events begin with a space. A line of 20 characters or fewer comes back whole.
  return line.size() > 20 ? line.substr(20) : line;
}

// These hold the system's texts for EISDIR, ENOSPC, ENODEV, EINVAL and ENXIO, each with its
// newline, so that a row can append the line naming the file. They must stay above kFaults, whose
// rows copy them during start-up, in order of definition.
const std::string kIsDirectory = "File handling error occurred. Details: Is a directory\n";
const std::string kFull = "File handling error occurred. Details: No space left on device\n";
const std::string kNoDevice = "File handling error occurred. Details: No such device\n";
const std::string kNotAFile = "File handling error occurred. Details: Invalid argument\n";
// ENXIO is what a non-blocking open for writing gives on a FIFO that nobody reads.
const std::string kNoReader = "File handling error occurred. Details: No such device or address\n";

// The last log event shows how far a run came before it stopped. With a directory in place of
// echorpt.rpt the open fails, so the last event is still a count; with /dev/full there the open
// succeeds and the write fails, so " Generating Report" is already logged.
const FaultCase kFaults[] = {
    {"echo report is a directory",
     [](auto& d) { MakeDirectory(d, "echorpt.rpt"); },
     {"E1"},
     kIsDirectory + "echorpt.rpt\n",
     " Adding outgoing count to echo HUB_NOTICES"},
    {"node report is a directory",
     [](auto& d) { MakeDirectory(d, "noderpt.rpt"); },
     {"N"},
     kIsDirectory + "noderpt.rpt\n",
     ""},
    {"echo tally is a directory",
     [](auto& d) { MakeDirectory(d, "echocnt.dat"); },
     {"E1"},
     kIsDirectory + "echocnt.dat\n",
     ""},
    {"node tally is a directory",
     [](auto& d) { MakeDirectory(d, "nodecnt.dat"); },
     {"N"},
     kIsDirectory + "nodecnt.dat\n",
     ""},
    // A tally file is written through a shared mapping of a regular file; a
    // device cannot be given room for its records.
    {"echo tally on a full device",
     [](auto& d) { LinkToFull(d, "echocnt.dat"); },
     {"E1"},
     kNoDevice + "echocnt.dat\n",
     ""},
    {"node tally on a full device",
     [](auto& d) { LinkToFull(d, "nodecnt.dat"); },
     {"N"},
     kNoDevice + "nodecnt.dat\n",
     ""},
    {"echo report on a full device",
     [](auto& d) { LinkToFull(d, "echorpt.rpt"); },
     {"E1"},
     kFull + "echorpt.rpt\n",
     " Generating Report"},
    {"node report on a full device",
     [](auto& d) { LinkToFull(d, "noderpt.rpt"); },
     {"N"},
     kFull + "noderpt.rpt\n",
     ""},
    {"host log directory missing, E mode",
     [](auto& d) { SetHostLogs(d, "gone/"); },
     {"E1"},
     "File mutil.log, could not be opened\n",
     ""},
    {"host log directory missing, N mode",
     [](auto& d) { SetHostLogs(d, "gone/"); },
     {"N"},
     "File mutil.log, could not be opened\n",
     " ERROR: Could not open MUTIL.LOG! "},
    {"host log directory is a file, E mode",
     [](auto& d) {
       // A plain file used as a directory makes the open fail with ENOTDIR, where the missing
       // gone/ gives ENOENT; the console line expected is the same for both.
       d.Write("afile", "not a directory\n");
       SetHostLogs(d, "afile/");
     },
     {"E1"},
     "File mutil.log, could not be opened\n",
     ""},
    {"host log directory is a file, N mode",
     [](auto& d) {
       d.Write("afile", "not a directory\n");
       // The slash stays in the value, so that the path runs through the file as if it were a
       // directory.
       SetHostLogs(d, "afile/");
     },
     {"N"},
     "File mutil.log, could not be opened\n",
     " ERROR: Could not open MUTIL.LOG! "},
    {"mutil.log is a directory, E mode",
     [](auto& d) { ReplaceByDirectory(d, "hostlogs/mutil.log"); },
     {"E1"},
     "File mutil.log, could not be opened\n",
     ""},
    {"mutil.log is a directory, N mode",
     [](auto& d) { ReplaceByDirectory(d, "hostlogs/mutil.log"); },
     {"N"},
     "File mutil.log, could not be opened\n",
     " ERROR: Could not open MUTIL.LOG! "},
    {"mis.log is a directory",
     [](auto& d) { ReplaceByDirectory(d, "hostlogs/mis.log"); },
     {"N"},
     kIsDirectory,
     ""},
    {"mis.1.log is a directory",
     [](auto& d) { ReplaceByDirectory(d, "hostlogs/mis.1.log"); },
     {"N"},
     kIsDirectory + "hostlogs/mis.1.log\n",
     ""},
    {"fidopoll.log is a directory",
     [](auto& d) { ReplaceByDirectory(d, "hostlogs/fidopoll.log"); },
     {"N"},
     "File fidopoll.log, could not be opened\n",
     " ERROR: Could not open FIDOPOLL.LOG! "},
    {"qwkpoll.log is a directory",
     [](auto& d) { ReplaceByDirectory(d, "hostlogs/qwkpoll.log"); },
     {"N"},
     "File QWKPoll.log, could not be opened\n",
     " ERROR: Could not open QWKPOLL.LOG! "},
    {"mutil.log is a FIFO",
     [](auto& d) { ReplaceByFifo(d, "hostlogs/mutil.log"); },
     {"E1"},
     "File mutil.log, could not be opened\n",
     ""},
    {"mis.log is /dev/zero",
     [](auto& d) { ReplaceByDevice(d, "hostlogs/mis.log", "/dev/zero"); },
     {"N"},
     kNotAFile,
     ""},
    {"mis.1.log is /dev/urandom",
     [](auto& d) { ReplaceByDevice(d, "hostlogs/mis.1.log", "/dev/urandom"); },
     {"N"},
     kNotAFile + "hostlogs/mis.1.log\n",
     ""},
    {"qwkpoll.log is a FIFO",
     [](auto& d) { ReplaceByFifo(d, "hostlogs/qwkpoll.log"); },
     {"N"},
     "File QWKPoll.log, could not be opened\n",
     " ERROR: Could not open QWKPOLL.LOG! "},
    {"echo report is a FIFO",
     [](auto& d) { ReplaceByFifo(d, "echorpt.rpt"); },
     {"E1"},
     kNoReader + "echorpt.rpt\n",
     " Adding outgoing count to echo HUB_NOTICES"},
    {"activity log on a full device",
     [](auto& d) { LinkToFull(d, "hubtally.log"); },
     {"E1", "N"},
     kFull + "hubtally.log\n",
     ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, EndsWithItsConsoleLinesAndStatusOneLeavingTheLogReadable) {
  const FaultCase& c = GetParam();
  TempDir dir;
  CopySampleBoard(dir);
  // The fault comes after the copy because many of them edit or replace files the board brings,
  // such as qvx.ini and the host logs.
  c.fault(dir);

  RunResult result = RunHubtally(dir.path(), c.args);

  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_FALSE(dir.Exists("hubtally.log")) << "the stop did not move the activity log";
  ASSERT_TRUE(dir.Exists("logs/hubtally.log"));
  // The move takes the link itself, not its target. Reading /dev/full yields zero bytes without
  // end, so there is no log text to check.
  if (fs::is_symlink(dir / "logs/hubtally.log")) return;  // the log on the full device
  std::string log = dir.Read("logs/hubtally.log");
  EXPECT_EQ(ActivityLogProblem(log), "");
  if (!c.last_log_line.empty()) {
    EXPECT_EQ(LastLine(log), c.last_log_line);
  }
  // A run that finishes its modes logs this event, so finding it here would make a stopped run
  // look complete.
  EXPECT_EQ(log.find(" Completed All Processes"), std::string::npos);
}

// The instances belong to the suite "Faults/FaultTest", which keeps them apart from the plain
// FaultTest tests below.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, testing::ValuesIn(kFaults), [](const auto& p) {
  std::string name = p.param.what;
  for (char& ch : name) {
    // Test names may hold letters, digits and underscores, and must differ: "mis.1.log is
    // /dev/urandom" becomes mis_1_log_is__dev_urandom, so two rows may not differ in punctuation
    // alone. The cast is needed because isalnum is undefined for negative char values.
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST(FaultTest, ActivityLogThatIsADirectoryStopsBeforeAnyModeAndChangesNothing) {
  TempDir dir;
  CopySampleBoard(dir);
  fs::create_directory(dir / "hubtally.log");

  // Two modes are asked for so that either tally file would betray a mode that had started.
  RunResult result = RunHubtally(dir.path(), {"E1", "N"});

  EXPECT_EQ(result.console, "Could not open activity log hubtally.log: Is a directory\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(fs::is_directory(dir / "hubtally.log"));
  EXPECT_TRUE(fs::is_empty(dir / "hubtally.log"));
  EXPECT_FALSE(dir.Exists("echocnt.dat"));
  EXPECT_FALSE(dir.Exists("nodecnt.dat"));
  EXPECT_FALSE(dir.Exists("logs/hubtally.log"));
}

TEST(FaultTest, ActivityLogThatIsAFifoStopsAtOnceInsteadOfWaitingForAReader) {
  TempDir dir;
  CopySampleBoard(dir);
  ReplaceByFifo(dir, "hubtally.log");

  RunResult result = RunHubtally(dir.path(), {"E1"});

  EXPECT_EQ(result.console,
            "Could not open activity log hubtally.log: No such device or address\n");
  EXPECT_EQ(result.exit_status, 1);
  // The E mode makes this tally file, so its absence shows that the stop came before the mode
  // began.
  EXPECT_FALSE(dir.Exists("echocnt.dat"));
}

TEST(FaultTest, QvxIniThatIsAFifoIsReportedAndTheRunGoesOn) {
  TempDir dir;
  CopySampleBoard(dir);
  ReplaceByFifo(dir, "qvx.ini");

  // D7 gives a day count and no mode, so the run can finish without the host log paths that
  // qvx.ini would have supplied.
  RunResult result = RunHubtally(dir.path(), {"D7"});

  EXPECT_EQ(result.console,
            kNotAFile + "QVX OrvaneBBS Multi Tool 2.0.0.0 Linux/64 completed all tasks\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(ActivityLogProblem(dir.Read("hubtally.log")), "") << "no LogPath=: the log stays";
}

// A line of 48 MB in 64 MB of address space, where a reader that held the
// whole line once ran out of memory: the reader holds the line's first
// mebibyte and a block, so the run ends normally and counts what that
// mebibyte holds.
TEST(FaultTest, AGiganticLineIsReadInASmallAddressSpace) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than the limit allows";
#endif
  TempDir dir, console;
  CopySampleBoard(dir);
  // The first line holds 48 << 20 = 50,331,648 filler characters. The short second line checks
  // that reading picks up again at the right place once the rest of the long one has been passed
  // over.
  dir.Write("hostlogs/mutil.log", "  Dec 14 00:00:01 Import #1 from 1:2/3 to big_" +
                                      std::string(size_t{48} << 20, 'x') +
                                      "\n  Dec 14 00:00:02 Import #2 from 1:2/3 to after\n");

  // The limit is set in the child shell, so the test process keeps its own; `ulimit -v` counts in
  // KiB, and 65536 of them are 64 MiB. `exec` puts the program in the shell's place, so a death by
  // signal reaches the WIFEXITED check undisguised.
  std::string command = "cd '" + dir.path() +
                        "' && ulimit -v 65536 && exec " HUBTALLY_BINARY " E1 >'" +
                        (console / "out") + "' 2>&1";
  int status = std::system(command.c_str());

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(console.Read("out"), kRunCompleted);
  std::string report = dir.Read("echorpt.rpt");
  // The echo name, cut to 50 characters, runs into its count.
  EXPECT_NE(report.find("\nBIG_" + std::string(46, 'X') + "1  "), std::string::npos) << report;
  EXPECT_NE(report.find("\nAFTER    "), std::string::npos) << report;
  EXPECT_EQ(ActivityLogProblem(dir.Read("logs/hubtally.log")), "");
}

TEST(FaultTest, LogPathNamingAMissingDirectoryLeavesTheLogInTheRunDirectoryForTheNextRun) {
  TempDir dir;
  CopySampleBoard(dir);
  std::string ini = dir.Read("qvx.ini");
  // 13 is the length of "LogPath=logs/" (8 + 5), which the sample qvx.ini must contain.
  ini.replace(ini.find("LogPath=logs/"), 13, "LogPath=gone/");
  dir.Write("qvx.ini", ini);

  for (int run_number = 1; run_number <= 2; ++run_number) {
    RunResult result = RunHubtally(dir.path(), {"E1"});
    EXPECT_EQ(result.console, "QVX OrvaneBBS Multi Tool 2.0.0.0 Linux/64 completed all tasks\n");
    EXPECT_EQ(result.exit_status, 0);
  }
  ASSERT_TRUE(dir.Exists("hubtally.log"));
  // The run must not create the directory that LogPath= names.
  EXPECT_FALSE(dir.Exists("gone"));
  EXPECT_FALSE(dir.Exists("logs/hubtally.log"));
  std::string log = dir.Read("hubtally.log");
  EXPECT_EQ(ActivityLogProblem(log), "");
  size_t headers = 0;
  // Counts the header line that each run writes. Searching on from `at + 1` keeps the same header
  // from being found twice.
  for (size_t at = log.find(" QVX OrvaneBBS Multi Tool 2.0.0.0\n"); at != std::string::npos;
       at = log.find(" QVX OrvaneBBS Multi Tool 2.0.0.0\n", at + 1)) {
    ++headers;
  }
  EXPECT_EQ(headers, 2u) << "the second run appends to the first run's log";
}

TEST(FaultTest, HelpScreenWithTheActivityLogOnAFullDeviceEndsWithStatusOne) {
  TempDir dir;
  CopySampleBoard(dir);
  fs::create_symlink("/dev/full", dir / "hubtally.log");

  RunResult result = RunHubtally(dir.path(), {"H"});

  // The help screen comes first on the console, so just the ending is compared.
  EXPECT_TRUE(result.console.ends_with(kFull + "hubtally.log\n")) << result.console;
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(fs::is_symlink(dir / "logs/hubtally.log"));
}

TEST(FaultTest, StandardOutputOnAFullDeviceIsAnErrorOfEveryAnswer) {
  // What a caller reads there was lost: exit status 1 and one line saying
  // so, whatever wrote it. The run itself still did all it does.
  const std::string kLost = "Could not write to standard output: No space left on device\n";
  struct Case {
    std::vector<std::string> args;
    const char* last_log_line;  // where the activity log went, its last event; none for an option
  } const cases[] = {
      {{"--help"}, nullptr},
      {{"--version"}, nullptr},
      {{"H"}, " Program run and displayed Help file!"},
      {{}, " Program run and displayed Help file!"},
      {{"E1", "M"}, " Completed All Processes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    CopySampleBoard(dir);
    RunResult result = RunHubtallyWithOutputTo(dir.path(), c.args, "/dev/full");
    // /dev/full keeps nothing, so whatever is captured here came by another way than standard
    // output.
    EXPECT_EQ(result.console, kLost);
    EXPECT_EQ(result.exit_status, 1);
    // The two options are answered without an activity log, so there is no last event to compare.
    if (c.last_log_line == nullptr) {
      EXPECT_FALSE(dir.Exists("logs/hubtally.log"));
      continue;
    }
    EXPECT_EQ(LastLine(dir.Read("logs/hubtally.log")), c.last_log_line);
    // Of these rows the one starting with E1 alone must leave a report, which shows that the mode
    // did its work although its output was lost. The empty() test has to come first, since the row
    // without arguments has no args[0].
    EXPECT_EQ(dir.Exists("echorpt.rpt"), !c.args.empty() && c.args[0] == "E1");
  }
}

}  // namespace
}  // namespace hubtally
