// The day history end to end: the import of backed-up days against what the
// modes leave in the tally files, repeated imports and runs, the trends
// report command, and a history that is locked or damaged.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <span>

#include "base/calendar_day.h"
#include "store/history_store.h"
#include "store/sqlite_database.h"
#include "support/board_run.h"
#include "support/history_board.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// The arguments of a full run without the backup. Because L is missing, such a run must leave the
// history without a row, which the live run tests rely on.
const std::vector<std::string> kModes = {"D7", "E1", "N", "M", "T"};
// The same modes and then L, which moves the logs into a day directory and makes the run record
// that day.
const std::vector<std::string> kModesAndBackup = {"D7", "E1", "N", "M", "T", "L"};

// Every file under `dir` (relative path, bytes).
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Directories themselves are left out, so two snapshots compare equal even if an empty
    // directory came or went between them.
    if (entry.is_regular_file()) {
      // Keyed by the path relative to `dir`, so comparing two snapshots as maps finds added,
      // removed, renamed and altered files at once.
      files[fs::relative(entry.path(), dir).string()] = TempDir::ReadFile(entry.path().string());
    }
  }
  return files;
}

// Splits the file at `path` at line ends into `pieces` files: NAME, NAME.1, ...
void SplitIntoPieces(const fs::path& path, int pieces) {
  std::string text = TempDir::ReadFile(path.string());
  std::vector<std::string> lines = SplitLines(text);
  // Adding one keeps the division from leaving lines over: 10 lines in 3 pieces give 4 per piece,
  // so the files hold 4, 4 and 2. With few lines the last files can be empty but are still
  // written: 4 lines in 3 pieces give 2, 2 and 0. `pieces` must not be zero.
  size_t per_piece = lines.size() / pieces + 1;
  for (int p = 0; p < pieces; ++p) {
    std::string piece;
    for (size_t i = p * per_piece; i < lines.size() && i < (p + 1) * per_piece; ++i) {
      piece += lines[i] + "\n";
    }
    // Piece 0 takes the name of the original and truncates it. That loses nothing, because the
    // whole text was read before the first write.
    std::string name = path.string() + (p == 0 ? "" : "." + std::to_string(p));
    std::ofstream(name, std::ios::binary | std::ios::trunc) << piece;
  }
}

std::string LogText(const TempDir& dir) { return dir.Read("logs/hubtally.log"); }

// Gives each test a board with two backed-up days made from the same logs, and the rows a correct
// import must produce. The expected rows come from a run of the modes in another directory, so the
// import is checked against the modes and not against itself.
class HistoryImportTest : public testing::Test {
 protected:
  void SetUp() override {
    // What "E1 N M T" leaves for the busy board's logs, as history rows.
    TempDir reference;
    // The same board is built here and again in `board_`. The comparison holds only while both
    // calls leave the same logs.
    MakeHistoryBoard(reference);
    RunResult run = RunHubtally(reference.path(), {"E1", "N", "M", "T"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    // One set of tally files is read twice, under a different day each time, since both day
    // directories will hold the same log lines.
    for (const char* day : {"2026-12-10", "2026-12-11"}) {
      std::vector<std::string> rows = TallyRows(reference.path(), day);
      expected_.insert(expected_.end(), rows.begin(), rows.end());
    }
    // The rows were gathered day by day but start with their table's name, so sorting mixes the
    // two days within each table. The tests compare this vector directly with what HistoryRows
    // returns, so the order matters.
    std::sort(expected_.begin(), expected_.end());

    // The same logs backed up twice: once whole, once as a second backup
    // of the same day left them, in pieces.
    MakeHistoryBoard(board_);
    // Copied before MoveLogsToDay takes the logs away. Without options, fs::copy takes the files
    // of the directory but not its subdirectories.
    fs::copy(board_ / "orvane/logs", board_ / "spare");
    MoveLogsToDay(board_, "2026/12/10");
    // A rename does not create parent directories, so this has to follow MoveLogsToDay, which has
    // made 2026/12 by then.
    fs::rename(board_ / "spare", board_ / "orvane/logs/2026/12/11");
    for (const char* log : {"mutil.log", "mis.log", "mis.2.log", "fidopoll.log"}) {
      SplitIntoPieces(fs::path(board_ / "orvane/logs/2026/12/11") / log, 3);
    }
    // Not days as the backup names them: passed by.
    board_.Write("orvane/logs/2026/12/09x/mutil.log", "+ junk\n");
    // Right in form, but February has no 30th, so the import has to check the calendar and not
    // just the digits.
    board_.Write("orvane/logs/2026/02/30/mutil.log", "+ junk\n");
    // Read as a plain number, 012 would be 12 and give a third day. The tests' "days found 2"
    // would then fail.
    board_.Write("orvane/logs/2026/12/012/mutil.log", "+ junk\n");
  }

  // The run directory the tests import into: 2026-12-10 holds the logs whole, 2026-12-11 the same
  // lines with four logs cut into three pieces each.
  TempDir board_;
  // The sorted rows of both days for the four tallies. The hours are not among them; tests read
  // those through HourRows.
  std::vector<std::string> expected_;
};

TEST_F(HistoryImportTest, RecordsWhatTheModesLeaveAndChangesNothingElse) {
  // Taken before the program starts, so that anything the import moves, rewrites or leaves behind
  // shows up in the comparison below.
  std::map<std::string, std::string> before = Files(board_.path());
  RunResult run = RunHubtally(board_.path(), {"history", "import"});
  ASSERT_EQ(run.exit_status, 0) << run.console;
  EXPECT_EQ(run.console, "");  // not a terminal: nothing but problems
  EXPECT_EQ(HistoryRows(board_ / "history.db"), expected_);

  // The day directories and everything else stay as they were; the run
  // directory gains the history and the activity log only.
  std::map<std::string, std::string> after = Files(board_.path());
  // Erasing a key that is not there does nothing, so these two lines do not prove the files exist.
  // The checks on the rows and on the log text do that.
  after.erase("history.db");
  after.erase("logs/hubtally.log");
  EXPECT_EQ(after, before);
  std::string log = LogText(board_);
  EXPECT_NE(log.find(" History import: days found 2, recorded 2, already recorded 0\n"),
            std::string::npos);
  EXPECT_NE(log.find(" Completed All Processes\n"), std::string::npos);
  EXPECT_EQ(ActivityLogProblem(log), "");
}

TEST_F(HistoryImportTest, ASecondImportChangesNothingAndReplaceRecordsTheSameAgain) {
  ASSERT_EQ(RunHubtally(board_.path(), {"history", "import"}).exit_status, 0);
  RunResult again = RunHubtally(board_.path(), {"history", "import"});
  EXPECT_EQ(again.exit_status, 0) << again.console;
  // Equal rows also rule out duplicates: a second set for the same day would make the vector
  // longer.
  EXPECT_EQ(HistoryRows(board_ / "history.db"), expected_);
  EXPECT_NE(LogText(board_).find("days found 2, recorded 0, already recorded 2"),
            std::string::npos);

  // With --replace both days count as recorded again. The new rows must take the place of the old
  // ones, as rows added beside them would break the comparison that follows.
  RunResult replace = RunHubtally(board_.path(), {"history", "import", "--replace"});
  EXPECT_EQ(replace.exit_status, 0) << replace.console;
  EXPECT_EQ(HistoryRows(board_ / "history.db"), expected_);
  EXPECT_NE(LogText(board_).find("days found 2, recorded 2, already recorded 0"),
            std::string::npos);
}

TEST_F(HistoryImportTest, ADayRecordedInPartGetsTheModesItLacksAndKeepsTheOthers) {
  // 2026-12-10 as a run of E alone left it, 2026-12-11 with all four modes:
  // rows no reading of the logs gives.
  {
    // The block ends the store's life, and with it its hold on the file, before the program opens
    // the same history.
    HistoryStore store(board_ / "history.db", std::chrono::milliseconds(0));
    std::vector<EchoTally> echoes = {{"KEPT", "fidonet", 1, 2, 3}};
    std::vector<NodeTally> nodes = {{"9:9/9", 1, 0, 0, 0, 0}};
    std::vector<MailerTally> mailers = {{"kept", 1}};
    std::vector<AddressTally> addresses = {{9, 9, 9, "kept", 1}};
    const CalendarDay first = *CalendarDay::FromText("2026-12-10");
    const CalendarDay second = first.Plus(1);
    // The element type of the span selects which tally is recorded. The first day gets E alone,
    // while the second gets E, N, M and T but no hours.
    store.Record(first, std::span<const EchoTally>(echoes));
    store.Record(second, std::span<const EchoTally>(echoes));
    store.Record(second, std::span<const NodeTally>(nodes));
    store.Record(second, std::span<const MailerTally>(mailers));
    store.Record(second, std::span<const AddressTally>(addresses));
  }
  const std::vector<std::string> before = HistoryRows(board_ / "history.db");
  RunResult run = RunHubtally(board_.path(), {"history", "import"});
  ASSERT_EQ(run.exit_status, 0) << run.console;
  std::vector<std::string> want;
  for (const std::string& row : before) {
    // These rows must survive as they were: everything of the second day, and of the first day the
    // echo rows and the E mark. The `echo_day|` test also matches the second day, which the first
    // condition has already covered.
    if (row.find("|2026-12-11|") != std::string::npos || row.starts_with("echo_day|") ||
        row.starts_with("recorded_day|2026-12-10|E|")) {
      want.push_back(row);
    }
  }
  for (const std::string& row : expected_) {
    // The complement for the first day: the import must add the rows of N, M and T from the logs,
    // but nothing for E. No row can come from both loops, so `want` holds no duplicates.
    if (row.find("|2026-12-10|") != std::string::npos && !row.starts_with("echo_day|") &&
        !row.starts_with("recorded_day|2026-12-10|E|")) {
      want.push_back(row);
    }
  }
  std::sort(want.begin(), want.end());
  EXPECT_EQ(HistoryRows(board_ / "history.db"), want);
  // 2026-12-11 lacked only its hours: it gets them, read from its logs, and
  // keeps its four tallies.
  EXPECT_NE(LogText(board_).find("days found 2, recorded 2, already recorded 0"),
            std::string::npos);
  const std::vector<std::string> hours = HourRows(board_ / "history.db");
  // HourRows lists the rows of the single hours first and then one closing H row per day, so the
  // last two entries are the marks of the two days, each with its number of hour rows.
  EXPECT_EQ(hours.end()[-2], "2026-12-10|H|24");
  EXPECT_EQ(hours.end()[-1], "2026-12-11|H|24");

  // Unlike the plain import, --replace also overwrites modes that were recorded already, so the
  // made-up KEPT and 9:9/9 rows have to give way to those of the logs.
  ASSERT_EQ(RunHubtally(board_.path(), {"history", "import", "--replace"}).exit_status, 0);
  EXPECT_EQ(HistoryRows(board_ / "history.db"), expected_);
}

// The hours of the logs in `dir`, counted apart from the program: each line
// of the server logs holding "Authenticating " and each line of the poll log
// holding " Polling BINKP node ", in the hour its stamp gives.
std::map<int, std::pair<int64_t, int64_t>> HoursOfLogs(const fs::path& dir) {
  // Accepts both stamp forms, such as "+ 2026.12.11 10:05:00" and "+ Dec  1 10:05:00". Group 2 is
  // the hour, 10 in both examples.
  static const std::regex kStamp(R"(^\+ (\d{4}\.\d\d\.\d\d|[A-Z][a-z][a-z] [ \d]\d) (\d\d):\d\d:\d\d)");
  std::map<int, std::pair<int64_t, int64_t>> hours;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    // The prefix takes in mis.log, mis.2.log and pieces such as mis.log.1, but the poll log must
    // match by its full name. A split poll log would therefore be counted only in its first piece.
    const bool server = name.starts_with("mis."), poll = name == "fidopoll.log";
    if (!server && !poll) continue;
    for (const std::string& line : SplitLines(TempDir::ReadFile(entry.path()))) {
      if (line.find(server ? "Authenticating " : " Polling BINKP node ") == std::string::npos) {
        continue;
      }
      std::smatch stamp;
      const int hour = std::regex_search(line, stamp, kStamp) ? std::stoi(stamp[2]) : -1;
      (server ? hours[hour].first : hours[hour].second) += 1;
    }
  }
  return hours;
}

TEST_F(HistoryImportTest, EachDaysHoursAreItsSessionsByTheHourOfTheirStamps) {
  // Counted in the day whose logs are whole, because HoursOfLogs would miss the pieces
  // fidopoll.log.1 and fidopoll.log.2 of 2026-12-11. Both days hold the same lines, so one count
  // serves for both.
  const std::map<int, std::pair<int64_t, int64_t>> counted =
      HoursOfLogs(board_ / "orvane/logs/2026/12/10");
  ASSERT_EQ(RunHubtally(board_.path(), {"history", "import"}).exit_status, 0);
  std::vector<std::string> want;
  // The same stamps are expected under two different days: the day comes from the directory, and
  // only the hour from the stamp.
  for (const char* day : {"2026-12-10", "2026-12-11"}) {
    // The map runs in ascending order, so an entry for -1 comes first in its day. It is written as
    // "-", the way the history shows sessions of unknown hour.
    for (const auto& [hour, sessions] : counted) {
      want.push_back(std::string(day) + "|" + (hour < 0 ? "-" : std::to_string(hour)) + "|" +
                     std::to_string(sessions.first) + "|" + std::to_string(sessions.second));
    }
  }
  const std::vector<std::string> rows = HourRows(board_ / "history.db");
  // Leaves off the two closing H rows, one for each day, which `want` does not contain. With
  // another number of days the 2 has to change too.
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.end() - 2), want);
}

TEST(HistoryVersionTest, AHistoryOfVersionOneIsBroughtUpToTwoAndTheImportAddsTheHours) {
  // A history as the version before this one left it, its day directory
  // still there.
  TempDir board;
  CopySampleBoard(board);
  // The dump creates its own tables, so it must start from a file that does not exist. fs::remove
  // does not complain if there was none.
  fs::remove(board / "history.db");
  {
    SqliteDatabase db(board / "history.db", std::chrono::milliseconds(0));
    const std::string dump =
        TempDir::ReadFile(std::string(HUBTALLY_SOURCE_DIR) + "/tests/history/version-1.sql");
    db.Execute(dump.c_str());
  }
  // The directory is named 1 without a leading zero, while the rows below spell the day
  // 2026-12-01.
  fs::create_directories(board / "hostlogs/2026/12/1");
  for (const char* log : {"mutil.log", "mis.log", "fidopoll.log"}) {
    fs::copy(fs::path(board / "history-day") / log, fs::path(board / "hostlogs/2026/12/1") / log);
  }
  // Read before the import, to be compared afterwards. The size check keeps an empty or
  // half-loaded dump from passing as "nothing changed".
  const std::vector<std::string> tallies = HistoryRows(board / "history.db");
  ASSERT_EQ(tallies.size(), 25u);  // the rows of the file, untouched by the opening
  ASSERT_EQ(RunHubtally(board.path(), {"history", "import"}).exit_status, 0);
  {
    HistoryStore store(board / "history.db", std::chrono::milliseconds(0));
    // user_version is a number SQLite keeps in the database file for the application's own use;
    // here it holds the version of the history's layout.
    SqliteStatement version = store.database().Prepare("PRAGMA user_version");
    ASSERT_TRUE(version.Step());
    EXPECT_EQ(version.Integer(0), 2);
  }
  EXPECT_EQ(HistoryRows(board / "history.db"), tallies);  // the four tallies as they were
  std::vector<std::string> want;
  for (const auto& [hour, sessions] : HoursOfLogs(board / "hostlogs/2026/12/1")) {
    // The hour is written as it is, without the "-" used for unknown hours, so each session line
    // in this day's logs must have a stamp.
    want.push_back("2026-12-01|" + std::to_string(hour) + "|" + std::to_string(sessions.first) +
                   "|" + std::to_string(sessions.second));
  }
  // The size is taken before the push, so it counts just the hour rows and not this closing row.
  want.push_back("2026-12-01|H|" + std::to_string(want.size()));
  EXPECT_EQ(HourRows(board / "history.db"), want);
}

TEST_F(HistoryImportTest, ADamagedPageIsAnErrorThoughEveryDayIsRecorded) {
  ASSERT_EQ(RunHubtally(board_.path(), {"history", "import"}).exit_status, 0);
  // A page of the echo table, which an import with nothing left to record
  // would never read, overwritten with noise.
  int64_t page = 0, page_size = 0;
  {
    SqliteDatabase db(board_ / "history.db", std::chrono::milliseconds(0));
    // rootpage is the number of the page where the table's tree begins. Damaging that page is sure
    // to hit the table, whatever its size.
    SqliteStatement root = db.Prepare("SELECT rootpage FROM sqlite_schema WHERE name = 'echo_day'");
    ASSERT_TRUE(root.Step());
    page = root.Integer(0);
    SqliteStatement size = db.Prepare("PRAGMA page_size");
    ASSERT_TRUE(size.Step());
    page_size = size.Integer(0);
  }
  // Read after the block has closed the database, so that the bytes are those of a file nobody
  // holds open.
  std::string bytes = board_.Read("history.db");
  // A fixed seed writes the same noise in each run, so a failure can be repeated.
  std::mt19937 noise(7);
  for (int64_t i = 0; i < page_size; ++i) {
    // SQLite counts pages from 1, hence the minus one: page 3 of 4096 bytes begins at offset 8192
    // and ends at 12287.
    bytes[(page - 1) * page_size + i] = static_cast<char>(noise());
  }
  board_.Write("history.db", bytes);

  RunResult run = RunHubtally(board_.path(), {"history", "import"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.console.starts_with("History database history.db is damaged (")) << run.console;
  EXPECT_NE(LogText(board_).find(" ERROR: History database history.db is damaged ("),
            std::string::npos);
  // The import must report the damage without writing to the file, so that what can still be
  // rescued stays as it was.
  EXPECT_EQ(board_.Read("history.db"), bytes);
}

TEST(HistoryImportDayTest, NoDayDirectoryIsAnErrorThatNamesTheDirectorySearched) {
  // Two ways to find no day: a log directory that exists but holds no day directories, and one
  // that does not exist, whose message adds "File not found".
  struct Case {
    const char* host_logs;
    const char* console;  // RUN for the run directory
  };
  for (const Case& c :
       {Case{"hostlogs/",
             "History import: no day directory (YEAR/MONTH/DAY) under RUN/hostlogs/\n"},
        Case{"hostlogz/",
             "History import: no day directory (YEAR/MONTH/DAY) under "
             "RUN/hostlogz/: File not found\n"}}) {
    SCOPED_TRACE(c.host_logs);
    TempDir dir;
    CopySampleBoard(dir);  // its logs never backed up
    std::string ini = dir.Read("qvx.ini");
    // 20 is the length of "OrvaneLogs=hostlogs/". If the sample's setting changes, find gives npos
    // and replace throws, or the count cuts in the wrong place.
    ini.replace(ini.find("OrvaneLogs=hostlogs/"), 20, std::string("OrvaneLogs=") + c.host_logs);
    dir.Write("qvx.ini", ini);
    RunResult run = RunHubtally(dir.path(), {"history", "import"});
    EXPECT_EQ(run.exit_status, 1);
    std::string want = c.console;
    // The path of the temporary directory differs from run to run, so it is put in for the three
    // letters RUN.
    want.replace(want.find("RUN"), 3, dir.path());
    EXPECT_EQ(run.console, want);
    EXPECT_NE(LogText(dir).find(" ERROR: " + want), std::string::npos);
  }
}

TEST(HistoryImportDayTest, ADayThatStopsAModeRecordsTheOthersAndNamesTheDayAndLog) {
  TempDir dir;
  CopySampleBoard(dir);
  // The three days lack more and more: the 5th has only mutil.log, the 6th also has mis.log, and
  // the 7th has neither, just a file that is no log.
  dir.Write("hostlogs/2026/1/5/mutil.log", dir.Read("hostlogs/mutil.log"));
  dir.Write("hostlogs/2026/1/6/mis.log", dir.Read("hostlogs/mis.log"));
  dir.Write("hostlogs/2026/1/6/mutil.log", dir.Read("hostlogs/mutil.log"));
  dir.Write("hostlogs/2026/1/7/notes.txt", "no log at all\n");
  // E needs mutil.log, M and T need mis.log, and N needs both and fidopoll.log. N names only the
  // first log it misses: on the 5th that is mis.log, though fidopoll.log is missing as well. The
  // 7th still counts as a day, because its directory has a valid name.
  const std::string problems =
      "History import: day 2026-01-05 (hostlogs/2026/1/5): no mis.log: the N mode was not "
      "recorded\n"
      "History import: day 2026-01-05 (hostlogs/2026/1/5): no mis.log: the M mode was not "
      "recorded\n"
      "History import: day 2026-01-05 (hostlogs/2026/1/5): no mis.log: the T mode was not "
      "recorded\n"
      "History import: day 2026-01-06 (hostlogs/2026/1/6): no fidopoll.log: the N mode was "
      "not recorded\n"
      "History import: day 2026-01-07 (hostlogs/2026/1/7): no mutil.log: the E mode was not "
      "recorded\n"
      "History import: day 2026-01-07 (hostlogs/2026/1/7): no mutil.log: the N mode was not "
      "recorded\n"
      "History import: day 2026-01-07 (hostlogs/2026/1/7): no mis.log: the M mode was not "
      "recorded\n"
      "History import: day 2026-01-07 (hostlogs/2026/1/7): no mis.log: the T mode was not "
      "recorded\n";
  const std::vector<std::string> recorded_modes = {
      "recorded_day|2026-01-05|E|", "recorded_day|2026-01-06|E|", "recorded_day|2026-01-06|M|",
      "recorded_day|2026-01-06|T|"};
  // The second import tries the modes the days lack again, and says so again.
  for (const char* days : {"days found 3, recorded 2, already recorded 0",
                           "days found 3, recorded 0, already recorded 0"}) {
    SCOPED_TRACE(days);
    RunResult run = RunHubtally(dir.path(), {"history", "import"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.console, problems);
    std::vector<std::string> recorded;
    for (const std::string& row : HistoryRows(dir / "history.db")) {
      // 26 characters reach just past the mode: 12 for "recorded_day", 10 for the date, 1 for the
      // mode and 3 bars. What follows the mode is not compared.
      if (row.starts_with("recorded_day")) recorded.push_back(row.substr(0, 26));
    }
    EXPECT_EQ(recorded, recorded_modes);
    std::string log = dir.Read("logs/hubtally.log");
    EXPECT_NE(log.find(" ERROR: History import: day 2026-01-05 (hostlogs/2026/1/5): no mis.log"),
              std::string::npos);
    EXPECT_NE(log.find(std::string(" History import: ") + days + "\n"), std::string::npos);
    EXPECT_NE(log.find(" Completed All Processes\n"), std::string::npos);
  }
}

TEST(HistoryLiveRunTest, OnlyARunWithLRecordsTheBackupDayAndItsPageShowsIt) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir dir;
  CopySampleBoard(dir);
  const DayLevels day = Yesterday();
  // Yesterday gives month and day without leading zeros, as the directories are named, while the
  // history writes 2026-01-05. A single digit therefore gets a zero in front.
  std::string text = day.year + "-" + (day.month.size() == 1 ? "0" : "") + day.month + "-" +
                     (day.day.size() == 1 ? "0" : "") + day.day;
  RunResult without_l = RunHubtally(dir.path(), kModes);
  ASSERT_EQ(without_l.exit_status, 0) << without_l.console;
  EXPECT_EQ(HistoryRows(dir / "history.db"), std::vector<std::string>{});
  EXPECT_NE(
      dir.Read("logs/hubtally.log")
          .find(" History: day " + text + " not recorded: only a run with L records its day\n"),
      std::string::npos);
  EXPECT_EQ(dir.Read("www/index.html").find(text), std::string::npos);

  // The tally files of the run without L are put aside before the next run can write them anew.
  // They then serve as the expected rows, which also shows that L does not alter the tallies.
  const std::string tallies = dir.path() + "/without_l";
  fs::create_directory(tallies);
  for (const char* file : {"echocnt.dat", "nodecnt.dat", "maillist.dat", "onetlist.dat"}) {
    fs::copy(dir / file, fs::path(tallies) / file);
  }
  RunResult with_l = RunHubtally(dir.path(), kModesAndBackup);
  ASSERT_EQ(with_l.exit_status, 0) << with_l.console;
  EXPECT_EQ(HistoryRows(dir / "history.db"), TallyRows(tallies, text));
  EXPECT_NE(dir.Read("logs/hubtally.log").find(" History: recorded day " + text + "\n"),
            std::string::npos);
  EXPECT_TRUE(dir.Exists("trendrpt.rpt"));
  // The web page shows the recorded day and the history's problems section.
  const std::string page = dir.Read("www/index.html");
  EXPECT_NE(page.find("Last 30 days"), std::string::npos);
  EXPECT_NE(page.find(text), std::string::npos);
  EXPECT_NE(page.find("No silent links and no quiet echoes."), std::string::npos);
}

TEST(HistoryLiveRunTest, AnOutageOfHoursThatTheDaysBeforeHadSessionsInNeedsALook) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir dir;
  CopySampleBoard(dir);
  // No session from 09:00 to 11:59 (the sample has none at 09:00 anyway).
  for (const char* log : {"hostlogs/mis.log", "hostlogs/mis.1.log", "hostlogs/fidopoll.log"}) {
    std::string kept;
    for (const std::string& line : SplitLines(dir.Read(log))) {
      // Together with the empty 09:00 hour this makes one gap of three hours, 9, 10 and 11, which
      // the report, the page and the metrics must all show.
      if (!line.starts_with("+ 2026.12.11 10:") && !line.starts_with("+ 2026.12.11 11:")) {
        kept += line + "\n";
      }
    }
    dir.Write(log, kept);
  }
  // Eight days before with sessions in every hour.
  const DayLevels day = Yesterday();
  const CalendarDay backup_day =
      *CalendarDay::FromDate(std::stoi(day.year), std::stoi(day.month), std::stoi(day.day));
  {
    HistoryStore store(dir / "history.db", std::chrono::milliseconds(0));
    SessionHours busy;
    // Only the polled count is set, to 2 in every hour, which is why the heat map is expected to
    // show 2 sessions for the oldest of these days.
    busy.polled.fill(2);
    // Stops one day short of the backup day, which the run itself must record. The eight days are
    // what "8 of 8" counts.
    for (int back = 1; back <= 8; ++back) store.Record(backup_day.Plus(-back), busy);
  }
  RunResult run = RunHubtally(dir.path(), kModesAndBackup);
  ASSERT_EQ(run.exit_status, 0) << run.console;
  EXPECT_NE(dir.Read("trendrpt.rpt").find("\n 09:00 to 11:59  at least 8 of 8\n"),
            std::string::npos);
  const std::string page = dir.Read("www/index.html");
  EXPECT_NE(page.find("<li><strong>09:00 to 11:59</strong>, no session; sessions there on at "
                      "least 8 of 8 days before</li>"),
            std::string::npos);
  // The heat map shows the nine days, the backup day's 10:00 empty.
  EXPECT_NE(page.find("data-day=\"" + backup_day.Text() + "\" data-hour=\"10\" data-sessions=\"0\""),
            std::string::npos);
  EXPECT_NE(page.find("data-day=\"" + backup_day.Plus(-8).Text() + "\" data-hour=\"10\" "
                      "data-sessions=\"2\""),
            std::string::npos);
  const std::string metrics = dir.Read("hubtally.prom");
  // One slot for each quiet hour, so the single gap from 09:00 to 11:59 counts as 3.
  EXPECT_NE(metrics.find("\nhubtally_quiet_hour_slots 3\n"), std::string::npos);
  EXPECT_NE(metrics.find("\nhubtally_sessions{hour=\"10\",kind=\"answered\"} 0\n"),
            std::string::npos);
  EXPECT_NE(metrics.find("\nhubtally_sessions{hour=\"00\",kind=\"polled\"} 2\n"),
            std::string::npos);
}

TEST(HistoryLiveRunTest, APastReadWhileTheModesRunGivesTheReportAndPageOfAReadingAtTheEnd) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir dir;
  CopySampleBoard(dir);
  const DayLevels day = Yesterday();
  const CalendarDay yesterday =
      *CalendarDay::FromDate(std::stoi(day.year), std::stoi(day.month), std::stoi(day.day));
  {
    // Ten days before the backup day: a link and an echo the logs never name.
    HistoryStore store(dir / "history.db", std::chrono::milliseconds(0));
    // Ten days back lies outside the D7 window, so the run has to read further into the past than
    // its window to name this link and the echo as gone silent.
    std::vector<NodeTally> nodes = {{"9:99/99", 4, 0, 0, 0, 0}};
    std::vector<EchoTally> echoes = {{"GONE_QUIET", "fidonet", 6, 0, 0}};
    store.Record(yesterday.Plus(-10), std::span<const NodeTally>(nodes));
    store.Record(yesterday.Plus(-10), std::span<const EchoTally>(echoes));
  }
  RunResult run = RunHubtally(dir.path(), kModesAndBackup);
  ASSERT_EQ(run.exit_status, 0) << run.console;
  const std::string report = dir.Read("trendrpt.rpt");
  EXPECT_NE(report.find(" 9:99/99         " + yesterday.Plus(-10).Text() + "      4\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(" GONE_QUIET "), std::string::npos);
  const std::string page = dir.Read("www/index.html");
  EXPECT_NE(page.find("9:99/99"), std::string::npos);
  EXPECT_NE(page.find("GONE_QUIET"), std::string::npos);

  // The report command reads every day at once, after the run.
  dir.Write("trendrpt.rpt", "");
  // D7 must be the same window as in kModesAndBackup, or the two reports could not be equal.
  RunResult command = RunHubtally(dir.path(), {"history", "report", "D7"});
  ASSERT_EQ(command.exit_status, 0) << command.console;
  EXPECT_EQ(dir.Read("trendrpt.rpt"), report);
}

TEST(HistoryLiveRunTest, WithoutHistorySetARunWritesNoHistoryAndNoTrendsReport) {
  TempDir dir;
  CopySampleBoard(dir);
  std::string ini = dir.Read("qvx.ini");
  // 19 is the length of "History=history.db" with its line end, so the whole line goes and no
  // empty line stays behind.
  ini.erase(ini.find("History=history.db\n"), 19);
  dir.Write("qvx.ini", ini);
  RunResult run = RunHubtally(dir.path(), kModes);
  EXPECT_EQ(run.exit_status, 0) << run.console;
  EXPECT_FALSE(dir.Exists("history.db"));
  EXPECT_FALSE(dir.Exists("trendrpt.rpt"));
  // Without its first letter the word matches both "History" and "history", so no message about it
  // can slip through.
  EXPECT_EQ(dir.Read("logs/hubtally.log").find("istory"), std::string::npos);
  EXPECT_EQ(dir.Read("www/index.html").find("Last 30 days"), std::string::npos);

  RunResult import = RunHubtally(dir.path(), {"history", "import"});
  EXPECT_EQ(import.exit_status, 1);
  EXPECT_EQ(import.console, "No day history: qvx.ini sets no History=\n");
  EXPECT_FALSE(dir.Exists("history.db"));
}

TEST(HistoryCommandTest, CommandLinesThatMeanNothingGetTheUsageAndTouchNothing) {
  TempDir dir;
  CopySampleBoard(dir);
  // The cases cover missing, unknown and surplus words, wrong case, an empty name, and day counts
  // that are zero or lack the D. All share one directory, so the checks after the loop hold for
  // every case.
  for (std::vector<std::string> args : {std::vector<std::string>{"history"},
                                        {"history", "export"},
                                        {"history", "import", "-r"},
                                        {"history", "report", "D0"},
                                        {"history", "report", "7"},
                                        {"history", "report", "X7"},
                                        {"history", "report", "D7", "x"},
                                        {"history", "Import"},
                                        {"history", "show"},
                                        {"history", "show", "node"},
                                        {"history", "show", "echo", ""},
                                        {"history", "show", "nodes", "1:2/3"},
                                        {"history", "show", "node", "1:2/3", "7"},
                                        {"history", "show", "node", "1:2/3", "X7"},
                                        {"history", "show", "node", "1:2/3", "D0"},
                                        {"history", "show", "echo", "GENERAL", "D7", "x"}}) {
    RunResult run = RunHubtally(dir.path(), args);
    EXPECT_EQ(run.exit_status, 2) << args.back();
    EXPECT_EQ(run.console,
              "usage: hubtally history import [--replace]\n"
              "       hubtally history report [D<days>]\n"
              "       hubtally history show node ADDRESS [D<days>]\n"
              "       hubtally history show echo NAME [D<days>]\n");
  }
  EXPECT_FALSE(dir.Exists("logs/hubtally.log"));
  EXPECT_FALSE(dir.Exists("hubtally.log"));
  EXPECT_FALSE(dir.Exists("history.db"));
}

TEST(HistoryCommandTest, TheReportCommandWritesTheTrendsReportOnly) {
  TempDir dir;
  CopySampleBoard(dir);
  RunResult run = RunHubtally(dir.path(), {"history", "report", "D14"});
  EXPECT_EQ(run.exit_status, 0) << run.console;
  EXPECT_EQ(run.console, "");
  std::string report = dir.Read("trendrpt.rpt");
  EXPECT_NE(report.find("QVX Trends Report"), std::string::npos);
  EXPECT_NE(report.find(" This window   "), std::string::npos);
  EXPECT_NE(report.find("   14      0         0\n"), std::string::npos);  // 14 days, none recorded
  // These are files the modes write. Their absence shows that the command reads the history alone
  // and runs no mode.
  for (const char* file : {"echocnt.dat", "echorpt.rpt", "noderpt.rpt", "mailrpt.rpt"}) {
    EXPECT_FALSE(dir.Exists(file)) << file;
  }
  // The logs are still in place, so the command made no backup either.
  EXPECT_TRUE(dir.Exists("hostlogs/mutil.log"));
}

// A history this run cannot use: the modes and the backup still run, the
// problem is said once, and the run ends with exit status 1.
struct UnusableHistory {
  // Chooses how the test spoils the history and also names the test case, so it may hold only
  // letters, digits and underscores.
  const char* what;
  // The message without its line end; the test adds that for the console and puts " ERROR: " in
  // front for the log.
  const char* console;
};

class UnusableHistoryTest : public testing::TestWithParam<UnusableHistory> {};

TEST_P(UnusableHistoryTest, TheRunFinishesItsModesAndBackupThenEndsWithStatusOne) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir dir;
  CopySampleBoard(dir);
  // Left empty at first, so that the lock can be taken after the file is read and given up before
  // it is read again.
  std::optional<SqliteDatabase> holder;
  if (std::string(GetParam().what) == "locked") {
    { HistoryStore made(dir / "history.db", std::chrono::milliseconds(0)); }
  } else {
    // Real SQLite files begin with a fixed header text, which a file full of the letter h lacks.
    dir.Write("history.db", std::string(8192, 'h'));
  }
  const std::string before = dir.Read("history.db");
  if (std::string(GetParam().what) == "locked") {
    // Taken after the read: closing any descriptor of the file would drop
    // this process's locks on it.
    holder.emplace(dir / "history.db", std::chrono::milliseconds(0));
    // The transaction stays open while the program runs, and SQLite then refuses the other process
    // its access to the history.
    holder->Execute("BEGIN EXCLUSIVE");
  }
  RunResult run = RunHubtally(dir.path(), {"D7", "E1", "N", "M", "T", "L"});
  EXPECT_EQ(run.exit_status, 1);
  // Compared in full, so a problem reported a second time, by the trends report or the page for
  // instance, would fail the test.
  EXPECT_EQ(run.console, std::string(GetParam().console) + "\n");
  for (const char* file : {"echorpt.rpt", "noderpt.rpt", "mailrpt.rpt", "onetrpt.rpt"}) {
    EXPECT_TRUE(dir.Exists(file)) << file;
  }
  EXPECT_FALSE(dir.Exists("trendrpt.rpt"));
  // The backup must have moved the logs to yesterday's directory even though the day could not be
  // recorded.
  EXPECT_TRUE(dir.Exists("hostlogs/" + Yesterday().Path() + "/mis.log"));
  std::string log = dir.Read("logs/hubtally.log");
  EXPECT_NE(log.find(std::string(" ERROR: ") + GetParam().console + "\n"), std::string::npos);
  EXPECT_NE(log.find(" Completed All Processes\n"), std::string::npos);
  // Closing the connection ends the open transaction, which wrote nothing, so the file must still
  // equal `before`.
  holder.reset();
  // EXPECT_TRUE on the comparison, unlike EXPECT_EQ, keeps the raw database bytes out of the
  // failure message.
  EXPECT_TRUE(dir.Read("history.db") == before) << "the history changed";
}

INSTANTIATE_TEST_SUITE_P(
    Histories, UnusableHistoryTest,
    testing::Values(
        UnusableHistory{"locked", "History database history.db is locked by another program"},
        UnusableHistory{"damaged", "History database history.db is not an SQLite database"}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

}  // namespace
}  // namespace hubtally
