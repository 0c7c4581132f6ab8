// The E mode end to end on a small board whose utility log holds every line
// rule and its near-misses.
#include <gtest/gtest.h>

#include "support/board_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

constexpr const char* kConfig =
    "BBS=Test Board\nOrvaneLogs=hl/\nLogPath=logs/\n"
    "NetAddress=1:234/5@fidonet\nNetAddress=21:1/100@anynet\n"
    "EchoExclude=HIDDEN\nEchoExclude=hidden_lower\nNetworkExclude=othernet\n";

constexpr const char* kUtilityLog =
    "! 11 Dec 09:00:00 not a date line\n"
    "+ 11 Dec 09:00:01 Importing 0001.pkt (1:1/1 to 21:1/100)\n"  // packet: anynet
    "  11 Dec 09:00:02 Import #1 to alpha from 1:1/1\n"           // ALPHA, anynet
    "  11 Dec 09:00:03 Import #2 to Beta\n"                       // BETA, anynet
    "+ 11 Dec 09:00:04 Importing 0002.PKT (1:1/1 to 1:234/5)\n"   // packet: fidonet
    "  11 Dec 09:00:05 Import #3 to ALPHA\n"                      // ALPHA now fidonet
    "  11 Dec 09:00:06 Import #4 to \n"                           // the blank record
    "+ 11 Dec 09:00:07 Importing 0003.Pkt (1:1/1 to 21:1/100)\n"  // neither spelling
    "  11 Dec 09:00:08 Import # to gamma\n"                       // no " Import #"? it is
    "  11 Dec 09:00:09 Export to 1:2/3@othernet\n"                // word after Export: to
    "  11 Dec 09:00:10 Export hidden to 1:2/3@othernet\n"         // HIDDEN, othernet
    "  11 Dec 09:00:11 Export beta to 1:2/3\n"                    // no @: network kept
    "  11 Dec 09:00:12 Export DELTA to 1:2/3@averylongnet\n"      // network cut to 8
    "  11 Dec 09:00:13 Duplicate message found in epsilon (x)\n"  // new by a dupe
    "Duplicate message found in alpha\n"                          // no leading space
    "  11 Dec 09:00:14 Duplicate message found in alpha\n";

void RunEcho(TempDir& dir, std::vector<std::string> args, RunResult& result) {
  dir.Write("qvx.ini", kConfig);
  dir.Write("hl/mutil.log", kUtilityLog);
  dir.Write("logs/.keep", "");
  result = RunHubtally(dir.path(), args);
}

// The echo names of the report's rows, in order.
std::vector<std::string> Rows(const std::string& report) {
  std::vector<std::string> rows;
  size_t at = report.find(
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\n\n");
  at = report.find('\n', at) + 2;
  while (report.compare(at, 2, "-=") != 0) {
    size_t end = report.find('\n', at);
    std::string row = report.substr(at, end - at);
    rows.push_back(row.substr(0, row.find(' ')));
    at = end + 1;
  }
  return rows;
}

TEST(EchoModeTest, SortOrdersAndTheirCombinations) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> rows;
    std::vector<std::string> sorted_by;
  } cases[] = {
      {{"E"}, {"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON"}, {"Incoming Messages"}},
      {{"E5"}, {"ALPHA", "BETA", "DELTA", "EPSILON", "GAMMA"}, {"Echo Name"}},
      {{"e3"}, {"ALPHA", "EPSILON", "BETA", "GAMMA", "DELTA"}, {"Dupe Messages"}},
      {{"E4"}, {"BETA", "DELTA", "ALPHA", "GAMMA", "EPSILON"}, {"Outgoing Messages"}},
      // the network sort is applied last, over the order the dupe sort left
      {{"E2", "E3"}, {"BETA", "EPSILON", "DELTA", "ALPHA", "GAMMA"}, {"Network", "Dupe Messages"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    RunResult result;
    RunEcho(dir, c.args, result);
    EXPECT_EQ(result.exit_status, 0);
    std::string report = dir.Read("echorpt.rpt");
    EXPECT_EQ(Rows(report), c.rows) << testing::PrintToString(c.args);
    size_t previous = 0;
    for (const std::string& heading : c.sorted_by) {
      size_t at = report.find("Sorted by " + heading + " ");
      EXPECT_NE(at, std::string::npos) << heading;
      EXPECT_GT(at, previous) << heading;
      previous = at;
    }
  }
}

TEST(EchoModeTest, RowsTotalsAndActivityLog) {
  TempDir dir;
  RunResult result;
  RunEcho(dir, {"E1"}, result);
  std::string report = dir.Read("echorpt.rpt");
  // The excluded echo is not listed but its export is in the totals.
  EXPECT_EQ(report.find("HIDDEN"), std::string::npos);
  EXPECT_NE(
      report.find(
          "\nALPHA                                        2           0           1       \n"),
      std::string::npos);
  EXPECT_NE(
      report.find(
          "\nSystem Totals:                               5           3           2       \n"),
      std::string::npos);
  EXPECT_NE(
      report.find(
          "\n                                    11 Dec                                    \n"),
      std::string::npos);
  std::string log = dir.Read("logs/hubtally.log");
  for (const char* line :
       {" Incoming Echomail in ALPHA\n", " Adding incoming count to echo ALPHA\n",
        " Adding incoming count to echo \n", " Outgoing Echomail in HIDDEN\n",
        " Adding outgoing count to echo BETA\n", " Adding dupe message count to echo ALPHA\n",
        " Generating Report\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(log.find("Echomail in EPSILON"), std::string::npos);  // a new echo from a dupe: no line
  EXPECT_EQ(log.find("echo TO"), std::string::npos);
}

TEST(EchoModeTest, EmptyLogGivesBlankRecordsAndAnEmptyReport) {
  TempDir dir;
  dir.Write("qvx.ini", "OrvaneLogs=hl/\n");
  dir.Write("hl/mutil.log", "");
  RunResult result = RunHubtally(dir.path(), {"E"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(dir.Read("echocnt.dat"), std::string(144, '\0'));
  std::string report = dir.Read("echorpt.rpt");
  EXPECT_NE(report.find(std::string(78, ' ') + "\n" + std::string(28, ' ') + "****"),
            std::string::npos);                               // empty date line
  EXPECT_NE(report.find("-=-\n\n-=-=-"), std::string::npos);  // no rows
}

}  // namespace
}  // namespace hubtally
