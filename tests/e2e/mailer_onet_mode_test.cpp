// The M and T modes end to end: which logs they read, what the activity log
// says, the list files they leave, and their error stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/board_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

// The event texts of the activity log after its three header lines, time
// stamps cut off.
std::vector<std::string> EventsAfterHeader(const TempDir& dir) {
  std::vector<std::string> events = UnstampedLines(dir.Read("logs/hubtally.log"));
  events.erase(events.begin(), events.begin() + std::min<size_t>(3, events.size()));
  return events;
}

class MailerOnetModeTest : public testing::Test {
 protected:
  MailerOnetModeTest() {
    dir_.Write("qvx.ini", "BBS=Test Board\nOrvaneLogs=hl/\nLogPath=logs/\n");
    dir_.Write("logs/.keep", "");
  }

  RunResult RunModes(std::vector<std::string> args) { return RunHubtally(dir_.path(), args); }

  TempDir dir_;
};

TEST_F(MailerOnetModeTest, ReadsMisLogThenMis1LogThenFidopollLogIntoOneList) {
  dir_.Write("hl/mis.log",
             "  no date here\n"
             "+ 2019.10.21 11:43:50 BINKP 21 Remote Mailer binkd/1.1\n"
             "  2019.10.21 11:43:51 BINKP 21 Remote ADR 1:2/3@fidonet 1:2/4@fidonet\n");
  dir_.Write("hl/mis.1.log", "+ 2019.10.20 x Mailer binkd/1.1\n  x ADR 1:2/3@fidonet\n");
  dir_.Write("hl/mis.2.log", "  x Mailer never/read\n  x ADR 7:7/7@never\n");
  dir_.Write("hl/fidopoll.log", "  x Mailer Zed\n  x Mailer binkd/1.1\n  x ADR 2:1/1@fsxnet\n");
  RunResult result = RunModes({"T", "M"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(
      EventsAfterHeader(dir_),
      (std::vector<std::string>{
          kSectionSeparator, " Reading the MIS.LOG file", kSectionSeparator,
          " Reading the MIS.1.LOG file", kSectionSeparator, " Reading the FIDOPOLL.LOG file",
          kSectionSeparator, " Reading the MIS.LOG file", kSectionSeparator,
          " Reading the MIS.1.LOG file", kSectionSeparator, " Reading the FIDOPOLL.LOG file",
          kSectionSeparator, " Generating Other Network Report", " Completed All Processes"}));
  std::string mailers = dir_.Read("mailrpt.rpt");
  EXPECT_NE(
      mailers.find("\n       binkd/1.1" + std::string(31 + 8, ' ') + "3" + std::string(19, ' ') +
                   "\n       Zed" + std::string(37 + 8, ' ') + "1" + std::string(19, ' ') + "\n\n"),
      std::string::npos)
      << mailers;
  EXPECT_EQ(mailers.find("never"), std::string::npos);
  EXPECT_EQ(dir_.Read("maillist.dat").size(), 4u * 56);
  EXPECT_EQ(dir_.Read("onetlist.dat").size(), 4u * 32);
  std::string listing = dir_.Read("onetrpt.rpt");
  EXPECT_NE(listing.find("\n 1     2          3          fidonet         2\n"
                         " 2     1          1          fsxnet          1\n\n"),
            std::string::npos)
      << listing;
  // The mailer date comes from mis.log's first "+" line; the other-network
  // rule then reads the first line of each log, and fidopoll.log's does not
  // begin with "+".
  EXPECT_NE(listing.find("\n" + std::string(34, ' ') + "2019.10.20" + std::string(34, ' ') + "\n"),
            std::string::npos);
  EXPECT_NE(mailers.find("\n" + std::string(34, ' ') + "2019.10.21" + std::string(34, ' ') + "\n"),
            std::string::npos);
}

TEST_F(MailerOnetModeTest, RunsOfDelimitersDecideTheAddressesOfAnAddressLine) {
  // Each step of the address parser moves past its delimiter and every
  // delimiter byte right after it: "1::2//3..4@@net" is zone 1, net 2, node 3
  // and, from just after the first "@", the domain "@net"; the spaces after
  // it all go, and "5:6/7@b" is the line's second address. Stepping over one
  // delimiter alone would read the net from ":2" and the node from "/3".
  dir_.Write("hl/mis.log", "+ 2019.10.21 x\n  x ADR 1::2//3..4@@net  5:6/7@b\n");
  RunResult result = RunModes({"T"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  std::string list = dir_.Read("onetlist.dat");
  ASSERT_EQ(list.size(), 3u * 32);
  auto number = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(list[at])) |
           static_cast<int>(static_cast<uint8_t>(list[at + 1])) << 8;
  };
  EXPECT_EQ(number(32), 1);
  EXPECT_EQ(number(36), 2);
  EXPECT_EQ(number(40), 3);
  EXPECT_EQ(list.substr(44, 5), "\x04@net");
  EXPECT_EQ(number(64), 5);
  EXPECT_EQ(number(68), 6);
  EXPECT_EQ(number(72), 7);
  EXPECT_EQ(list.substr(76, 2),
            "\x01"
            "b");
  std::string listing = dir_.Read("onetrpt.rpt");
  EXPECT_NE(listing.find("\n 1     2          3          @net            1\n"
                         " 5     6          7          b               1\n\n"),
            std::string::npos)
      << listing;
}

TEST_F(MailerOnetModeTest, ErrorStops) {
  struct Case {
    std::string mode, missing_log, directory, console;
    std::vector<std::string> last_events;
    std::string list_file;
    size_t list_size;
  } cases[] = {
      {"M",
       "mis.log",
       "",
       "File mis.log could not be opened\n",
       {kSectionSeparator, " ERROR: Could not open MIS.LOG! "},
       "maillist.dat",
       0},
      {"T",
       "mis.log",
       "",
       "File mis.log could not be opened\n",
       {kSectionSeparator, " ERROR: Could not open MIS.LOG! "},
       "onetlist.dat",
       0},
      {"M",
       "",
       "maillist.dat",
       "File maillist.dat could not be rewritten\n",
       {kSectionSeparator, " ERROR: Could not rewrite MAILLIST.DAT! "},
       "",
       0},
      {"T",
       "",
       "onetlist.dat",
       "File onetlist.dat could not be rewritten\n",
       {kSectionSeparator, " ERROR: Could not rewrite ONETLIST.DAT! "},
       "",
       0},
      {"M",
       "",
       "hl/mis.1.log",
       "File mis.1.log could not be opened\n",
       {" Reading the MIS.LOG file", kSectionSeparator, " ERROR: Could not open MIS.1.LOG! "},
       "maillist.dat",
       3 * 56},
      {"T",
       "",
       "hl/fidopoll.log",
       "File fidopoll.log could not be opened\n",
       {" Reading the MIS.LOG file", kSectionSeparator, " ERROR: Could not open FIDOPOLL.LOG! "},
       "onetlist.dat",
       2 * 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode + " " + c.missing_log + c.directory);
    TempDir dir;
    dir.Write("qvx.ini", "OrvaneLogs=hl/\n");
    dir.Write("logs/.keep", "");
    if (c.missing_log.empty()) dir.Write("hl/mis.log", "+ 2019.10.21 Mailer a\n x ADR 1:2/3@f\n");
    if (!c.directory.empty()) std::filesystem::create_directories(dir / c.directory);
    RunResult result = RunHubtally(dir.path(), {c.mode});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.console, c.console);
    std::vector<std::string> events = EventsAfterHeader(dir);
    ASSERT_GE(events.size(), c.last_events.size());
    events.erase(events.begin(), events.end() - c.last_events.size());
    EXPECT_EQ(events, c.last_events);
    if (!c.list_file.empty()) {
      EXPECT_EQ(dir.Read(c.list_file).size(), c.list_size);
    }
    EXPECT_FALSE(dir.Exists("mailrpt.rpt"));
    EXPECT_FALSE(dir.Exists("onetrpt.rpt"));
  }
}

}  // namespace
}  // namespace hubtally
