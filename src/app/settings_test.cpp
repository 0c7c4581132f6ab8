/*
 * Tests how the text of qvx.ini becomes a Settings, mostly end to end: Read writes the text to a
 * file in a temporary directory and has ReadSettings parse it there. The cases pin down which keys
 * are trimmed, which are cut at a NUL byte, and which see a line after an earlier key was removed.
 * Two tests go past the file, to ParseOwnAddress and to the choice of a thread count in
 * ThreadsOfRun. Some tests capture standard error or change the environment, both of which belong
 * to the whole process.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/executor.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

using namespace std::string_literals;

// ReadSettings opens the file by its bare name, so the working directory has to change first. cd
// is declared after dir and therefore destroyed before it.
Settings Read(const std::string& text) {
  TempDir dir;
  dir.Write("qvx.ini", text);
  DirectoryChange cd(dir.path());
  return ReadSettings();
}

TEST(SettingsTest, KeyTestsAreIndependentAndEachRemovesItsKey) {
  // Removing BBS= leaves "LogPath=x", which the later LogPath= test then matches. The order
  // matters: "LogPath=BBS=x" would set only the log directory, as the BBS= test has already passed
  // by then.
  Settings settings = Read("BBS=LogPath=x\n");
  EXPECT_EQ(settings.board_name, "LogPath=x");
  EXPECT_EQ(settings.activity_log_dir, "x");
}

TEST(SettingsTest, ReadsEveryKeyWithLastSingleValueWinning) {
  // Keys match by exact case, so "bbs=lower" sets nothing, like the comment and section lines. The
  // bare CR after "logs/" ends a line just as LF and CR LF do, which lets OrvaneLogs= start a line
  // of its own.
  Settings settings = Read(
      "; comment\n[section]\nbbs=lower\nBBS= Spaced Board \nSysop=Op\r\nLogPath=first/\r\n"
      "LogPath=logs/\rOrvaneLogs=/bbs/logs/\n"
      "NetAddress=1:234/5@fidonet\nNetAddress=2:5020/100@fidonet more text\n"
      "EchoExclude=A\nEchoExclude=B\nEchoExclude=C\nNetworkExclude=othernet\nnokey\n");
  EXPECT_EQ(settings.board_name, " Spaced Board ");
  EXPECT_EQ(settings.sysop, "Op");
  EXPECT_EQ(settings.activity_log_dir, "logs/");
  EXPECT_EQ(settings.host_log_dir, "/bbs/logs/");
  // NetAddress= adds an entry per line instead of replacing the last one. In the second address
  // the network ends at the blank, so "more text" is dropped.
  ASSERT_EQ(settings.own_addresses.size(), 2u);
  EXPECT_EQ(settings.own_addresses[1].zone, 2);
  EXPECT_EQ(settings.own_addresses[1].net, 5020);
  EXPECT_EQ(settings.own_addresses[1].node, 100);
  EXPECT_EQ(settings.own_addresses[1].network, "fidonet");
  EXPECT_EQ(settings.excluded_echoes, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(settings.excluded_networks, (std::vector<std::string>{"othernet"}));
}

TEST(SettingsTest, OutputKeysReadTheLineAsItStandsAndLeaveTheReportKeysAlone) {
  // The s suffix makes a std::string of the full length. A plain literal would end at the NUL
  // inside the Metrics= value, and the keys after it would never reach the file.
  Settings settings = Read(
      "History=data/history.db\nWebPage=/var/www/board/index.html\nMetrics=m.prom\x00x\n"
      "PostEcho=BOARD.STATS\nPostDir=in/\nPostFrom=Stats Bot\nPostTo=All\nPostPassword=secret\n"
      "PostCharset=UTF-8\nBBS=History=kept\nHistory=\n"s);
  EXPECT_EQ(settings.history_path, "");  // the last line wins, empty turns it off
  // The output keys are tested before BBS= is removed, when History= is not yet at the start of
  // the line.
  EXPECT_EQ(settings.board_name, "History=kept");
  EXPECT_EQ(settings.web_page_path, "/var/www/board/index.html");
  EXPECT_EQ(settings.metrics_path, "m.prom");
  EXPECT_EQ(settings.post.echo, "BOARD.STATS");
  EXPECT_EQ(settings.post.dir, "in/");
  EXPECT_EQ(settings.post.from, "Stats Bot");
  EXPECT_EQ(settings.post.to, "All");
  EXPECT_EQ(settings.post.password, "secret");
  EXPECT_EQ(settings.post.charset, "UTF-8");
  // A report key's value is read as before, whatever it holds.
  Settings report_keys = Read("LogPath=WebPage=x\n");
  EXPECT_EQ(report_keys.activity_log_dir, "WebPage=x");
  EXPECT_EQ(report_keys.web_page_path, "");
}

TEST(SettingsTest, LinkLinesAddUpEachLinkOnceInFileOrder) {
  // Values are trimmed before they are compared. The empty Link=, the repeated 1:3641/20, the
  // lower-case key and the Link= behind BBS= add nothing, which leaves three links.
  Settings settings = Read(
      "Link=1:3641/20\nLink= 1:3641/1@fidonet \t\nLink=\nLink=1:3641/20\nlink=9:9/9\n"
      "Link=<b>&\"x\"\nBBS=Link=2:2/2\n");
  EXPECT_EQ(settings.expected_links,
            (std::vector<std::string>{"1:3641/20", "1:3641/1@fidonet", "<b>&\"x\""}));
  EXPECT_TRUE(Read("BBS=x\n").expected_links.empty());
}

TEST(SettingsTest, LaterKeysAreTrimmedTheReportKeysReadRaw) {
  // Spaces and tabs around a later key's value are dropped, inside it they
  // stay; the report keys keep every byte, as files written for them expect.
  Settings settings = Read(
      "History=\t data/history.db \r\nWebPage=www/index.html \nMetrics= \t \n"
      "PostEcho= BOARD.STATS\t\nPostDir=in/ \x00 x\nPostFrom= Stats  Bot \nPostTo=\tAll\n"
      "PostPassword=secret \nPostCharset=UTF-8 \n"
      "BBS= Spaced Board \t\nSysop=\tOp \nLogPath=logs/ \nOrvaneLogs= host/\n"
      "EchoExclude=A \nNetworkExclude= othernet\n"s);
  // The CR has to go with the line end: trimming drops only spaces and tabs, so a CR left in the
  // value would shield the space before it.
  EXPECT_EQ(settings.history_path, "data/history.db");
  EXPECT_EQ(settings.web_page_path, "www/index.html");
  EXPECT_EQ(settings.metrics_path, "");  // blanks alone leave the output off
  EXPECT_EQ(settings.post.echo, "BOARD.STATS");
  // The order counts: trimming first would find no blank at the end of the whole value, and the
  // cut would then leave "in/ ".
  EXPECT_EQ(settings.post.dir, "in/");  // cut at the NUL, then trimmed
  EXPECT_EQ(settings.post.from, "Stats  Bot");
  EXPECT_EQ(settings.post.to, "All");
  EXPECT_EQ(settings.post.password, "secret");
  EXPECT_EQ(settings.post.charset, "UTF-8");
  EXPECT_EQ(settings.board_name, " Spaced Board \t");
  EXPECT_EQ(settings.sysop, "\tOp ");
  // LogPath= is cut at a NUL like the later path keys, but its blanks stay.
  EXPECT_EQ(settings.activity_log_dir, "logs/ ");
  EXPECT_EQ(settings.host_log_dir, " host/");
  EXPECT_EQ(settings.excluded_echoes, (std::vector<std::string>{"A "}));
  EXPECT_EQ(settings.excluded_networks, (std::vector<std::string>{" othernet"}));
}

TEST(SettingsTest, AByteOrderMarkAtTheStartIsPassedOver) {
  const std::string mark = "\xEF\xBB\xBF";
  // One whole mark is removed, from the first line only. A second mark, or the first two bytes of
  // one, stays in front of BBS= and hides the key; a mark alone on its line leaves an empty line
  // that sets nothing.
  struct Case {
    std::string text;
    const char *board, *sysop;
  } const cases[] = {
      {mark + "BBS=Board\r\nSysop=Op\r\n", "Board", "Op"},
      {mark + "\nBBS=Board\n", "Board", ""},
      // Only at the start of the file; elsewhere it is a line's first bytes.
      {"BBS=Board\n" + mark + "Sysop=Op\n", "Board", ""},
      {mark + mark + "BBS=Board\n", "", ""},
      {mark.substr(0, 2) + "BBS=Board\n", "", ""},
  };
  for (const Case& c : cases) {
    Settings settings = Read(c.text);
    EXPECT_EQ(settings.board_name, c.board) << testing::PrintToString(c.text);
    EXPECT_EQ(settings.sysop, c.sysop) << testing::PrintToString(c.text);
  }
  EXPECT_EQ(Read(mark + "WebPage=www/index.html\n").web_page_path, "www/index.html");
}

TEST(SettingsTest, OwnAddressValues) {
  // Without an "@" the whole text becomes the network. A long domain is cut to 8 characters, a
  // point number such as .1 is ignored, and a lone "7" fills zone, net and node alike.
  struct Case {
    const char* value;
    int32_t zone, net, node;
    const char* domain;
  } cases[] = {
      {"1:234/5@fidonet", 1, 234, 5, "fidonet"},
      {"1:234/5", 1, 234, 5, "1:234/5"},
      {"1:234/5.1@fidonet", 1, 234, 5, "fidonet"},
      {"21:1/100@averylongdomain", 21, 1, 100, "averylon"},
      {"garbage", 0, 0, 0, "garbage"},
      {"", 0, 0, 0, ""},
      {"7", 7, 7, 7, "7"},
  };
  for (const auto& c : cases) {
    OwnAddress a = ParseOwnAddress(c.value);
    EXPECT_EQ(a.zone, c.zone) << c.value;
    EXPECT_EQ(a.net, c.net) << c.value;
    EXPECT_EQ(a.node, c.node) << c.value;
    EXPECT_EQ(a.network, c.domain) << c.value;
  }
}

TEST(SettingsTest, BinaryBytesAndNoLineEndAtAll) {
  // The length of 8 counts the four bytes of the key and four of the value; without it the string
  // would end at the NUL. The last line counts even with no line end.
  Settings settings = Read(std::string("BBS=a\0b\xff", 8));
  EXPECT_EQ(settings.board_name, std::string("a\0b\xff", 4));
}

TEST(SettingsTest, APathSettingEndsAtANulByte) {
  // The names built on the setting keep what is appended to it.
  static const char kText[] = "LogPath=qvx.ini\0x\nOrvaneLogs=host/\0\xff/\nSysop=a\0b\n";
  // sizeof counts the terminating NUL of the literal, which must not go into the file.
  Settings settings = Read(std::string(kText, sizeof kText - 1));
  EXPECT_EQ(settings.activity_log_dir, "qvx.ini");
  EXPECT_EQ(settings.host_log_dir, "host/");
  // Sysop= is not a path, so its NUL stays.
  EXPECT_EQ(settings.sysop, std::string("a\0b", 3));
}

// Threads= takes a number of threads from 1 to 64, spaces and tabs around
// it dropped; anything else leaves it unset with one console line. Unset,
// HUBTALLY_THREADS stands in for it when it holds such a number, and then
// the cores the process may run on.
TEST(SettingsTest, ThreadsTakesANumberFromOneToSixtyFourAndStandsForTheCoresWhenUnset) {
  struct Case {
    std::string line;
    int threads;
  };
  // 65 is over the limit, while 007 and "4 5" fail for having more than two characters. A sign or
  // a letter makes the whole value 0.
  const Case cases[] = {
      {"Threads=1", 1},   {"Threads= 4\t", 4}, {"Threads=64", 64}, {"Threads=65", 0},
      {"Threads=0", 0},   {"Threads=-2", 0},   {"Threads=2x", 0},  {"Threads=", 0},
      {"Threads=007", 0}, {"threads=3", 0},    {"Threads=4 5", 0},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    Settings settings = Read(c.line + "\n");
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.threads, c.threads) << c.line;
    // "threads=3" also leaves 0, but silently, because no key matched and nothing was misread.
    const bool misread = c.threads == 0 && c.line.starts_with("Threads=");
    EXPECT_EQ(console, misread ? "qvx.ini: Threads= takes a number from 1 to 64; the run goes on "
                                 "as without it\n"
                               : "")
        << c.line;
  }
  Settings unset;
  Settings one, two;
  one.threads = 1;
  two.threads = 2;
  const char* was = std::getenv(kThreadsVariable);
  // Copied before setenv runs, since changing the variable may invalidate the pointer from getenv.
  // Afterwards the pointer only tells whether there was a value to put back.
  const std::string before = was ? was : "";
  ::setenv(kThreadsVariable, "3", 1);
  // A count in the settings wins over the variable, which is 3 here.
  EXPECT_EQ(ThreadsOfRun(one), 1);
  EXPECT_EQ(ThreadsOfRun(two), 2);
  EXPECT_EQ(ThreadsOfRun(unset), 3);
  ::setenv(kThreadsVariable, "many", 1);
  // "many" is no valid count, so it is passed over like a missing variable.
  EXPECT_EQ(ThreadsOfRun(unset), std::min(CoresAvailable(), kMostThreads));
  ::unsetenv(kThreadsVariable);
  EXPECT_EQ(ThreadsOfRun(unset), std::min(CoresAvailable(), kMostThreads));
  if (was) ::setenv(kThreadsVariable, before.c_str(), 1);
}

TEST(SettingsTest, MissingFileLeavesEverythingEmpty) {
  TempDir dir;
  DirectoryChange cd(dir.path());
  testing::internal::CaptureStderr();
  // A missing file is no fatal error: one line goes to standard error and the default settings
  // come back.
  Settings settings = ReadSettings();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "File handling error occurred. Details: File not found\n");
  EXPECT_EQ(settings.board_name, "");
  EXPECT_TRUE(settings.own_addresses.empty());
}

}  // namespace
}  // namespace hubtally
