#include "app/history_import.h"

#include <gtest/gtest.h>

#include <filesystem>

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
  EXPECT_EQ(days, (std::vector<std::string>{"2026-01-01", "2026-02-03", "2026-12-09", "2026-12-31",
                                            "2027-01-01"}));
  EXPECT_TRUE(FindDayDirectories(host / "missing/").empty());
}

}  // namespace
}  // namespace hubtally
