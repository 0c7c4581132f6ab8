#include "app/history_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

TEST(GroupLogPiecesTest, PiecesOfALogGoInTheOrderTheBackupsMovedThem) {
  std::vector<LogPieces> logs = GroupLogPieces(
      {"mis.log.10", "mis.log", "mis.log.2", "mis.1.log", "mis.log.1", "mis.1.log.1", "notes.txt",
       "mis.log.01", "mis.log.x", "mis.log.", "fidopoll.log.1", ".log", "MUTIL.LOG", "a.log.0"});
  ASSERT_EQ(logs.size(), 4u);
  EXPECT_EQ(logs[0].name, ".log");
  EXPECT_EQ(logs[1].name, "fidopoll.log");  // a second piece alone is still the log
  EXPECT_EQ(logs[1].pieces, (std::vector<std::string>{"fidopoll.log.1"}));
  EXPECT_EQ(logs[2].name, "mis.1.log");
  EXPECT_EQ(logs[2].pieces, (std::vector<std::string>{"mis.1.log", "mis.1.log.1"}));
  EXPECT_EQ(logs[3].name, "mis.log");
  EXPECT_EQ(logs[3].pieces,
            (std::vector<std::string>{"mis.log", "mis.log.1", "mis.log.2", "mis.log.10"}));
}

TEST(LayOutDayLogsTest, OnePieceIsLinkedAndSeveralAreJoinedEachLastLineEnded) {
  TempDir day, logs;
  day.Write("mutil.log", "+ one\n+ two\n");
  day.Write("mis.log", "+ first\n+ unended");
  day.Write("mis.log.1", "+ second\r");
  day.Write("mis.log.2", "");
  day.Write("mis.log.3", "+ third");
  day.Write("readme", "not a log");
  fs::create_directory(day / "mis.1.log");  // not a file: passed by
  ASSERT_EQ(LayOutDayLogs(day.path(), logs.path()), 0);

  EXPECT_TRUE(fs::is_symlink(logs / "mutil.log"));
  EXPECT_EQ(logs.Read("mutil.log"), "+ one\n+ two\n");
  EXPECT_FALSE(fs::is_symlink(logs / "mis.log"));
  EXPECT_EQ(logs.Read("mis.log"), "+ first\n+ unended\n+ second\r+ third\n");
  EXPECT_FALSE(logs.Exists("readme"));
  EXPECT_FALSE(logs.Exists("mis.1.log"));
  EXPECT_EQ(day.Read("mis.log"), "+ first\n+ unended");
}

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
  EXPECT_EQ(days, (std::vector<std::string>{"2026-01-01", "2026-02-03", "2026-12-09", "2026-12-31",
                                            "2027-01-01"}));
  EXPECT_TRUE(FindDayDirectories(host / "missing/").empty());
}

}  // namespace
}  // namespace hubtally
