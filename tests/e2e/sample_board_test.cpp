// All five modes together on the bundled sample board: every tally file and
// report as kept in tests/sample_board, the activity log, and the backup.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "support/board_run.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

TEST(SampleBoardTest, AllFiveModes) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  const std::string source = HUBTALLY_SOURCE_DIR;
  TempDir dir;
  // The run works on a copy because the L argument moves the host logs away. The bundled board
  // stays as it was and serves below as the reference for the moved files.
  fs::copy(source + "/examples/board", dir.path(), fs::copy_options::recursive);

  RunResult result = RunHubtally(dir.path(), {"D7", "E1", "N", "M", "T", "L"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.console, "QVX OrvaneBBS Multi Tool 2.0.0.0 Linux/64 completed all tasks\n");
  for (const char* file : {"echocnt.dat", "echorpt.rpt", "nodecnt.dat", "noderpt.rpt",
                           "maillist.dat", "mailrpt.rpt", "onetlist.dat", "onetrpt.rpt"}) {
    // Tally files and reports are compared whole, without the masks that SameWithMasks applies, so
    // even a changed space fails.
    EXPECT_EQ(dir.Read(file), TempDir::ReadFile(source + "/tests/sample_board/" + file)) << file;
  }
  std::vector<std::string> log = SplitLines(dir.Read("logs/hubtally.log"));
  ASSERT_FALSE(log.empty());
  // The time stamp takes 20 characters and the text keeps its leading space. The assertion above
  // ensures that there is a last line to read.
  EXPECT_EQ(log.back().substr(20), " Completed All Processes");
  EXPECT_FALSE(dir.Exists("hubtally.log"));

  const std::string day = "hostlogs/" + Yesterday().Path() + "/";
  for (const char* name : {"mutil.log", "mis.log", "mis.1.log", "fidopoll.log", "qwkpoll.log"}) {
    // Each log must arrive in yesterday's directory unchanged and be gone from hostlogs/, so a
    // plain copy would not pass.
    EXPECT_EQ(dir.Read(day + name), TempDir::ReadFile(source + "/examples/board/hostlogs/" + name))
        << name;
    EXPECT_FALSE(dir.Exists(std::string("hostlogs/") + name)) << name;
  }
}

}  // namespace
}  // namespace hubtally
