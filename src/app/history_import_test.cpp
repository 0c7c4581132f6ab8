/*
 * Runs the day-directory search and the import against temporary directories. The first test
 * builds a tree of good and misnamed entries and checks which come back and in what order; the
 * second imports two incomplete days and compares the exact sequence of problem and progress
 * calls, then the summary.
 */
#include "app/history_import.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_variable.h"
#include "support/scratch_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

TEST(FindDayDirectoriesTest, OnlyDaysNamedAsTheBackupNamesThemInDayOrder) {
  TempDir host;
  for (const char* dir : {"2026/12/31", "2027/1/1", "2026/2/3", "2026/12/9", "2026/02/3",
                          "2026/2/30", "2026/13/1", "0/1/1", "2026/1/x", "abc/1/1", "2026/1/1/1"}) {
    fs::create_directories(host / dir);
  }
  host.Write("2026/1/2", "a file, not a day directory");
  std::vector<std::string> days;
  for (const DayDirectory& d : FindDayDirectories(host.path() + "/")) {
    days.push_back(d.day.Text());
    EXPECT_EQ(d.path, host.path() + "/" + d.day.BackupPath());
  }
  // 2026-01-01 comes from the parent directories of 2026/1/1/1. Were 2026/02/3 accepted as well,
  // 2026-02-03 would stand here twice.
  EXPECT_EQ(days, (std::vector<std::string>{"2026-01-01", "2026-02-03", "2026-12-09", "2026-12-31",
                                            "2027-01-01"}));
  EXPECT_TRUE(FindDayDirectories(host / "missing/").empty());
}

TEST(ImportHistoryTest, TellsItsListenerEachDayDoneAndEachModeNotRecorded) {
  ScratchRun run;
  TempDir tmp;
  // The scratch directories must land in tmp, or the emptiness check at the end would prove
  // nothing.
  const ScopedVariable tmpdir("TMPDIR", tmp.path());
  // Two days of a utility log alone: E recorded, N, M and T not.
  for (const char* day : {"host/2026/3/1/mutil.log", "host/2026/3/2/mutil.log"}) {
    run.dir.Write(day, "+ Mar 01 00:00:01 Process: Importing EchoMail\n");
  }
  Settings settings;
  settings.host_log_dir = "host/";
  HistoryStore store(run.dir / "history.db", std::chrono::milliseconds(0));
  std::vector<std::string> heard;
  Executor one_thread(1);
  const ImportListener listener{
      [&](int32_t done, int32_t total) {
        heard.push_back(std::to_string(done) + " of " + std::to_string(total));
      },
      [&](const std::string& line) { heard.push_back(line); }};
  const ImportSummary summary =
      ImportHistory(store, settings, run.dir.path(), false, run.log, listener, one_thread);
  std::vector<std::string> want;
  for (const char* day : {"1", "2"}) {
    // The hours are read by the N mode, so their absence brings no line of its own: three lines a
    // day, then the day's count.
    for (const char* mode : {"N", "M", "T"}) {
      want.push_back(std::string("History import: day 2026-03-0") + day + " (host/2026/3/" + day +
                     "): no mis.log: the " + mode + " mode was not recorded");
    }
    want.push_back(std::string(day) + " of 2");
  }
  EXPECT_EQ(heard, want);
  EXPECT_EQ(summary.found, 2);
  // One recorded mode is enough for a day to count as recorded, though three others failed.
  EXPECT_EQ(summary.recorded, 2);
  EXPECT_EQ(summary.skipped, 0);
  EXPECT_TRUE(summary.problems);
  EXPECT_TRUE(fs::is_empty(tmp.path()));  // the scratch directory went at the end
}

}  // namespace
}  // namespace hubtally
