// A week of a board's runs under a fixed clock, as a sysop runs them: the
// nightly run, a manual run in the daytime, a second L the same day, a run
// killed in L and run again, L alone, a night without the list modes. After
// each, every day the history holds is exactly what `history import
// --replace` records from its day directory, and the trends report shows
// the history as it stands.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "support/board_run.h"
#include "support/fixed_clock.h"
#include "support/history_board.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNightRun = {"D7", "E1", "N", "M", "T", "L"};
const char* const kHostLogNames[] = {"mutil.log", "mis.log", "mis.1.log", "fidopoll.log",
                                 "qwkpoll.log"};

// What the host wrote since the last backup: the sample board's logs with
// every fourth line left out, a different one each time, so that each
// batch counts differently.
void HostWrites(const TempDir& board, int batch) {
  const std::string sample = std::string(HUBTALLY_SOURCE_DIR) + "/examples/board/hostlogs/";
  for (const char* log : kHostLogNames) {
    std::vector<std::string> lines = SplitLines(TempDir::ReadFile(sample + log));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if ((i + batch) % 4 != 0) text += lines[i] + "\n";
    }
    board.Write(std::string("hostlogs/") + log, text);
  }
}

std::string DayOf(const std::string& row) { return row.substr(row.find('|') + 1, 10); }

std::set<std::string> DaysOf(const std::vector<std::string>& rows) {
  std::set<std::string> days;
  for (const std::string& row : rows) days.insert(DayOf(row));
  return days;
}

class HistoryWeekTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FixedClock::Library().empty())
        << "libfaketime is missing: run scripts/install-deps";
    CopySampleBoard(board_);
    fs::remove_all(board_ / "hostlogs");
  }

  RunResult RunAt(const std::string& moment, const std::vector<std::string>& args) {
    clock_.Set(moment);
    return RunHubtally(board_.path(), args);
  }

  // Every day the history holds, with all four modes, as `history import
  // --replace` of a copy of the board records it; and those days are `days`.
  // Only a day directory that a killed L mode left half filled may stop the
  // import's modes.
  void ExpectDaysAsImported(const std::set<std::string>& days) {
    TempDir copy;
    fs::copy(board_.path(), copy.path(), fs::copy_options::recursive);
    RunResult import = RunHubtally(copy.path(), {"history", "import", "--replace"});
    for (const std::string& line : SplitLines(import.console)) {
      EXPECT_FALSE(days.contains(line.substr(std::string("History import: day ").size(), 10)))
          << line;
    }
    const std::vector<std::string> held = HistoryRows(board_ / "history.db");
    EXPECT_EQ(DaysOf(held), days);
    std::vector<std::string> imported;
    for (const std::string& row : HistoryRows(copy / "history.db")) {
      if (days.contains(DayOf(row))) imported.push_back(row);
    }
    EXPECT_EQ(held, imported);
  }

  // The trends report the last run wrote, against one written afterwards
  // from the history as it stands.
  void ExpectTheReportOfTheHistory(const std::string& moment) {
    const std::string written = board_.Read("trendrpt.rpt");
    RunResult report = RunAt(moment, {"history", "report", "D7"});
    ASSERT_EQ(report.exit_status, 0) << report.console;
    EXPECT_EQ(written, board_.Read("trendrpt.rpt"));
  }

  std::string ActivityLog() { return board_.Read("logs/hubtally.log"); }

  TempDir board_;
  FixedClock clock_{"2026-12-15 00:06:00"};
};

TEST_F(HistoryWeekTest, EveryRecordedDayIsItsDirectoryAsTheImportRecordsIt) {
  std::set<std::string> days;
  auto nightly = [&](const std::string& moment, const std::string& day) {
    SCOPED_TRACE("the nightly run at " + moment);
    RunResult run = RunAt(moment, kNightRun);
    ASSERT_EQ(run.exit_status, 0) << run.console;
    days.insert(day);
    ExpectDaysAsImported(days);
    ExpectTheReportOfTheHistory(moment);
    EXPECT_NE(board_.Read("www/index.html").find(day), std::string::npos);
  };

  HostWrites(board_, 0);
  nightly("2026-12-15 00:06:00", "2026-12-14");
  const std::vector<std::string> first_night = HistoryRows(board_ / "history.db");

  {
    SCOPED_TRACE("a manual E2 N in the daytime records nothing");
    HostWrites(board_, 1);
    RunResult run = RunAt("2026-12-15 10:00:00", {"E2", "N"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(HistoryRows(board_ / "history.db"), first_night);
    EXPECT_NE(ActivityLog().find(" History: day 2026-12-14 not recorded: only a run with L "
                                 "records its day\n"),
              std::string::npos);
    ExpectTheReportOfTheHistory("2026-12-15 10:00:00");
  }
  {
    SCOPED_TRACE("a second L the same day records both of its backups");
    RunResult run = RunAt("2026-12-15 14:00:00", kNightRun);
    ASSERT_EQ(run.exit_status, 0) << run.console;
    ASSERT_TRUE(board_.Exists("hostlogs/2026/12/14/mis.log.1"));
    EXPECT_NE(HistoryRows(board_ / "history.db"), first_night);
    ExpectDaysAsImported(days);
    ExpectTheReportOfTheHistory("2026-12-15 14:00:00");
  }

  HostWrites(board_, 2);
  nightly("2026-12-16 00:06:00", "2026-12-15");

  {
    SCOPED_TRACE("a run killed in L, then run again");
    HostWrites(board_, 3);
    // Moved before the host's logs, in ascending order of their names:
    // the kill comes while the L mode moves them.
    for (int i = 0; i < 1000; ++i) {
      std::ofstream(board_ / ("hostlogs/a" + std::to_string(10000 + i) + ".log"));
    }
    clock_.Set("2026-12-17 00:06:00");
    pid_t pid = StartHubtally(board_.path(), kNightRun);
    ASSERT_GT(pid, 0);
    const std::string first_moved = board_ / "hostlogs/2026/12/16/a10000.log";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(first_moved) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    ASSERT_EQ(WaitForRun(pid), 128 + SIGKILL) << "the run ended before the kill";
    // Caught before the L mode reached the host's logs, as on an idle
    // machine; a test kept waiting longer by a busy one still finds every
    // day whole, and finishes the backup with L alone, as a sysop would.
    const bool logs_left = board_.Exists("hostlogs/mutil.log");
    if (!logs_left) {
      std::cout << "[   NOTE   ] the kill came after the L mode moved the host's logs\n";
      if (DaysOf(HistoryRows(board_ / "history.db")).contains("2026-12-16")) {
        days.insert("2026-12-16");
      }
    }
    ExpectDaysAsImported(days);

    RunResult again =
        RunAt("2026-12-17 00:20:00", logs_left ? kNightRun : std::vector<std::string>{"L"});
    ASSERT_EQ(again.exit_status, 0) << again.console;
    days.insert("2026-12-16");
    ExpectDaysAsImported(days);
    if (logs_left) ExpectTheReportOfTheHistory("2026-12-17 00:20:00");
    // The stand-ins go, for speed: no mode reads them.
    for (int i = 0; i < 1000; ++i) {
      fs::remove(board_ / ("hostlogs/2026/12/16/a" + std::to_string(10000 + i) + ".log"));
    }
  }
  {
    SCOPED_TRACE("L alone records the day from its logs and leaves the outputs");
    HostWrites(board_, 4);
    const std::string page = board_.Read("www/index.html");
    RunResult run = RunAt("2026-12-18 00:06:00", {"L"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    days.insert("2026-12-17");
    ExpectDaysAsImported(days);
    EXPECT_EQ(board_.Read("www/index.html"), page);
  }
  {
    SCOPED_TRACE("a night without the list modes reads them from the logs");
    HostWrites(board_, 5);
    RunResult run = RunAt("2026-12-19 00:06:00", {"D7", "E1", "N", "L"});
    ASSERT_EQ(run.exit_status, 0) << run.console;
    days.insert("2026-12-18");
    ExpectDaysAsImported(days);
    ExpectTheReportOfTheHistory("2026-12-19 00:06:00");
  }
  HostWrites(board_, 6);
  nightly("2026-12-20 00:06:00", "2026-12-19");
  HostWrites(board_, 7);
  nightly("2026-12-21 00:06:00", "2026-12-20");
}

}  // namespace
}  // namespace hubtally
