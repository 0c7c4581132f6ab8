/*
 * Checks how the text of qvx.ini turns into settings in a Run and how a single address value is
 * parsed. Most tests hand a text to ReadConfig, which writes it to a temporary directory and reads
 * it from there, and then compare the Run's fields. The address table calls ParseNetAddress
 * directly.
 */
#include "control/config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

// READCONFIGFILE looks in the working directory, so the change of directory must come before it.
// Locals are destroyed in reverse order, so cd goes before the directory it entered.
void ReadConfig(const std::string& text, hubtally::Run& run) {
  TempDir dir;
  dir.Write("qvx.ini", text);
  DirectoryChange cd(dir.path());
  READCONFIGFILE(run);
}

TEST(ConfigTest, KeyTestsAreIndependentAndEachRemovesItsKey) {
  hubtally::Run run;
  // The BBS= test takes its key off and stores LogPath=x as the name; the LogPath= test then
  // matches that same remainder and stores x.
  ReadConfig("BBS=LogPath=x\n", run);
  EXPECT_EQ(run.BBSNAME, "LogPath=x");
  EXPECT_EQ(run.LOGSPATH, "x");
}

TEST(ConfigTest, ReadsEveryKeyWithLastSingleValueWinning) {
  hubtally::Run run;
  // The text mixes line ends on purpose: a line feed, CR LF, and a lone CR between logs/ and
  // OrvaneLogs=. LogPath comes twice, and logs/ replaces first/.
  ReadConfig(
      "; comment\n[section]\nbbs=lower\nBBS= Spaced Board \nSysop=Op\r\nLogPath=first/\r\n"
      "LogPath=logs/\rOrvaneLogs=/bbs/logs/\n"
      "NetAddress=1:234/5@fidonet\nNetAddress=2:5020/100@fidonet more text\n"
      "EchoExclude=A\nEchoExclude=B\nEchoExclude=C\nNetworkExclude=othernet\nnokey\n",
      run);
  EXPECT_EQ(run.BBSNAME, " Spaced Board ");
  EXPECT_EQ(run.SYSOP, "Op");
  EXPECT_EQ(run.LOGSPATH, "logs/");
  EXPECT_EQ(run.ORVANELOGS, "/bbs/logs/");
  ASSERT_EQ(run.NETADDRESS.size(), 2u);
  EXPECT_EQ(run.NETADDRESS[1].ZONE, 2);
  EXPECT_EQ(run.NETADDRESS[1].NET, 5020);
  EXPECT_EQ(run.NETADDRESS[1].NODE, 100);
  // The domain ends at the space. A cut at 8 characters alone would leave "fidonet" with a blank
  // behind it.
  EXPECT_EQ(run.NETADDRESS[1].DOMAIN, "fidonet");
  EXPECT_EQ(run.ECHOEXCLUDE, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(run.NETWORKEXCLUDE, (std::vector<std::string>{"othernet"}));
}

TEST(ConfigTest, NetAddressValues) {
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
  // Without an @ the whole value also serves as the domain, and without separators the one number
  // serves for zone, net and node. A point is dropped: 1:234/5.1 gives node 5.
  for (const auto& c : cases) {
    NETADDRESSRECORD a = ParseNetAddress(c.value);
    EXPECT_EQ(a.ZONE, c.zone) << c.value;
    EXPECT_EQ(a.NET, c.net) << c.value;
    EXPECT_EQ(a.NODE, c.node) << c.value;
    EXPECT_EQ(a.DOMAIN, c.domain) << c.value;
  }
}

TEST(ConfigTest, BinaryBytesAndNoLineEndAtAll) {
  hubtally::Run run;
  // The length is given because the text holds a NUL: 4 bytes of key and 4 of value.
  ReadConfig(std::string("BBS=a\0b\xff", 8), run);
  EXPECT_EQ(run.BBSNAME, std::string("a\0b\xff", 4));
}

TEST(ConfigTest, APathSettingEndsAtANulByte) {
  // The names built on the setting keep what is appended to it.
  static const char kText[] = "LogPath=qvx.ini\0x\nOrvaneLogs=host/\0\xff/\nSysop=a\0b\n";
  hubtally::Run run;
  // One is taken off sizeof for the literal's own closing NUL; those inside the text go into the
  // file.
  ReadConfig(std::string(kText, sizeof kText - 1), run);
  EXPECT_EQ(run.LOGSPATH, "qvx.ini");
  EXPECT_EQ(run.ORVANELOGS, "host/");
  // The sysop's name is no path, so its NUL stays and the value has 3 bytes.
  EXPECT_EQ(run.SYSOP, std::string("a\0b", 3));
}

TEST(ConfigTest, MissingFileLeavesEverythingEmpty) {
  TempDir dir;
  DirectoryChange cd(dir.path());
  hubtally::Run run;
  testing::internal::CaptureStderr();
  READCONFIGFILE(run);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "File handling error occurred. Details: File not found\n");
  EXPECT_EQ(run.BBSNAME, "");
  EXPECT_TRUE(run.NETADDRESS.empty());
}

}  // namespace
}  // namespace hubtally
