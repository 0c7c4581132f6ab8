// A node whose bytes pass the 32-bit range in one night, through the real
// binary: the tally file and the node report keep the wrapped value they
// always held, the day history, the trends report, the web page and the
// metrics file say what was counted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "store/history_store.h"
#include "store/node_store.h"
#include "store/tally_file.h"
#include "support/board_run.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

TEST(TrueCountsTest, BytesPastTheTallyFilesRangeAreTrueEverywhereButTheFourReports) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir dir;
  dir.Write("qvx.ini",
            "BBS=Busy Hub\nLogPath=logs/\nOrvaneLogs=host/\nHistory=history.db\n"
            "WebPage=www/index.html\nMetrics=hubtally.prom\n");
  for (const char* made : {"logs", "www", "host"}) fs::create_directories(dir / made);
  dir.Write("host/mutil.log", "");
  dir.Write("host/fidopoll.log", "");
  // Three files of 2,000,000,000 bytes: 6,000,000,000 in all, which 32 bits
  // hold as 1,705,032,704.
  std::string mis = "+ 14 Dec 00:00:05 BINKP 1 Authenticating 1:2/3@fidonet\n";
  for (int i = 0; i < 3; ++i) {
    mis += "+ 14 Dec 00:00:06 BINKP 1 Receiving: big" + std::to_string(i) +
           ".zip (2,000,000,000 bytes)\n";
  }
  dir.Write("host/mis.log", mis);

  ASSERT_EQ(RunHubtally(dir.path(), {"E1", "N", "M", "T", "L"}).console, kRunCompleted);
  // The trends report as the history gives it, however the run recorded the day.
  ASSERT_EQ(RunHubtally(dir.path(), {"history", "report", "D1"}).exit_status, 0);

  DirectoryChange in_dir(dir.path());
  std::vector<NodeTally> nodes = TallyFile<NodeCodec>::LoadAll(kNodeTallyFile);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].node, "1:2/3");
  EXPECT_EQ(nodes[1].bytes_in, 1'705'032'704);
  const std::string report = dir.Read("noderpt.rpt");
  EXPECT_NE(report.find(" 1,705,032,704 "), std::string::npos) << report;
  EXPECT_EQ(report.find("6,000,000,000"), std::string::npos) << report;

  HistoryStore history(dir / "history.db", std::chrono::milliseconds(1000));
  SqliteStatement bytes =
      history.database().Prepare("SELECT bytes_in FROM node_day WHERE node = '1:2/3'");
  ASSERT_TRUE(bytes.Step());
  EXPECT_EQ(bytes.Integer(0), 6'000'000'000);

  const std::string trends = dir.Read("trendrpt.rpt");
  EXPECT_NE(trends.find(" 6,000,000,000 "), std::string::npos) << trends;
  EXPECT_EQ(trends.find("1,705,032,704"), std::string::npos) << trends;
  EXPECT_NE(dir.Read("www/index.html").find("<td class=\"n\">6,000,000,000</td>"),
            std::string::npos);
  EXPECT_NE(dir.Read("hubtally.prom")
                .find("hubtally_node_bytes{node=\"1:2/3\",direction=\"in\"} 6000000000\n"),
            std::string::npos);
}

}  // namespace
}  // namespace hubtally
