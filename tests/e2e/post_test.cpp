// The reports posted into an echo: the sample board (PostEcho=LCB_STATS,
// PostDir=inbound/) leaves one packet a run that reads back as its reports,
// and every failure to post leaves no packet, keeps every report and the
// backup, and ends the run with exit status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>

#include "support/board_run.h"
#include "support/packet_reader.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// Ties a report file in the run directory to the exact subject its posted message must carry.
struct Report {
  const char* file;
  const char* subject;
};
// The order matters: the posting test matches message i of the packet with entry i. The trends
// report is left out because its subject carries the backup day, which is known only at run time.
// These subjects are constants, so the test expects their dates to stay the same whatever day it
// runs.
constexpr Report kReports[] = {{"echorpt.rpt", "Echomail report, Dec 11"},
                               {"noderpt.rpt", "Node connection summary, Dec 11"},
                               {"mailrpt.rpt", "Mailer report, Dec 11"},
                               {"onetrpt.rpt", "Other network listing, 2026.12.11"}};

// Every entry of the directory, by name.
std::vector<std::string> EntriesOf(const std::string& dir) {
  std::vector<std::string> names;
  // A missing directory gives an empty list instead of an exception, so a caller can check that
  // nothing was left there whether or not the directory exists.
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // The order of directory iteration is unspecified; sorting lets callers compare the list with a
  // literal vector.
  std::sort(names.begin(), names.end());
  return names;
}

// The sample board with its qvx.ini's `key` line replaced by `line` (none
// when empty).
void SetKey(const TempDir& dir, const std::string& key, const std::string& line) {
  std::string ini = dir.Read("qvx.ini");
  // The leading newline anchors the key to the start of a line, so a key on the very first line
  // would not be found. The key may run into the value, as "NetAddress=1:" does, to choose among
  // lines with the same name.
  size_t at = ini.find("\n" + key);
  ASSERT_NE(at, std::string::npos) << key;
  size_t end = ini.find('\n', at + 1);
  // The replaced range takes in the line's own newline. For "\nPostDir=inbound/\n", at is 0 and
  // end is 17, so the 17 characters from index 1 through the newline go. An empty replacement
  // therefore leaves no blank line, and one with an inner newline adds a second setting.
  ini.replace(at + 1, end - at, line.empty() ? "" : line + "\n");
  dir.Write("qvx.ini", ini);
}

// Each round runs the program twice for one backup day: the first run must post, the second must
// decline because hubtally.msgid already holds that day. The round then cuts the day out of that
// file, so the next round can post again on the same date.
TEST(PostTest, SampleBoardPostsOnePacketABackupDayThatReadsBackAsItsReports) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir dir;
  CopySampleBoard(dir);
  std::set<std::string> msgids;
  std::vector<std::string> seen;
  for (int run_number = 1; run_number <= 2; ++run_number) {
    RunResult result = RunHubtally(dir.path(), {"D7", "E1", "N", "M", "T"});
    ASSERT_EQ(result.console, kRunCompleted);
    ASSERT_EQ(result.exit_status, 0);
    std::vector<std::string> packets = EntriesOf(dir / "inbound");
    std::erase(packets, "README");
    // Packets of earlier rounds stay in inbound/, so round 1 expects one and round 2 expects two.
    // The new one is then the only name not yet in seen.
    ASSERT_EQ(packets.size(), seen.size() + 1) << "one packet a run, nothing else";
    std::string name;
    for (const std::string& p : packets) {
      if (std::find(seen.begin(), seen.end(), p) == seen.end()) name = p;
    }
    seen.push_back(name);
    EXPECT_EQ(name.size(), 12u);
    EXPECT_TRUE(name.ends_with(".pkt")) << name;

    ReadPacket packet = ParsePacket(dir.Read("inbound/" + name));
    ASSERT_EQ(packet.problem, "");
    // Each address is spread over the header as 16-bit numbers: zone, net and node of the sender
    // at 46, 20 and 0, those of the receiver at 48, 22 and 2.
    EXPECT_EQ(Get16At(packet.header, 46), 1);  // from 1:3641/12
    EXPECT_EQ(Get16At(packet.header, 20), 3641);
    EXPECT_EQ(Get16At(packet.header, 0), 12);
    EXPECT_EQ(Get16At(packet.header, 48), 1);  // to the same
    EXPECT_EQ(Get16At(packet.header, 22), 3641);
    EXPECT_EQ(Get16At(packet.header, 2), 12);
    // The four reports, then the trends report of the sample's day history,
    // dated with the backup day.
    std::vector<std::pair<std::string, std::string>> expected;
    for (const Report& r : kReports) expected.emplace_back(r.file, r.subject);
    const DayLevels day = Yesterday();
    // The day levels carry no leading zeros, while the subject needs them: month "3" and day "5"
    // become "-03-05".
    expected.emplace_back("trendrpt.rpt", "Trends report, " + day.year + "-" +
                                              (day.month.size() == 1 ? "0" : "") + day.month + "-" +
                                              (day.day.size() == 1 ? "0" : "") + day.day);
    // Stops the test here on a wrong count, since the loop below indexes the messages by the
    // expected list.
    ASSERT_EQ(packet.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const auto& [file, subject] = expected[i];
      const ReadMessage& m = packet.messages[i];
      EXPECT_EQ(m.subject, subject);
      EXPECT_EQ(m.from, "Odile Brannock");
      EXPECT_EQ(m.to, "All");
      EXPECT_TRUE(m.text.starts_with("AREA:LCB_STATS\r")) << m.text.substr(0, 40);
      EXPECT_EQ(ReportLines(m.text), dir.Read(file)) << file;
      EXPECT_TRUE(
          m.text.ends_with("\r--- hubtally 2.0.0.0\r * Origin: Linden Creek BBS (1:3641/12)\r"
                           "SEEN-BY: 3641/12\r\x01PATH: 3641/12\r"));
      // A set drops repeats, so a reused MSGID shows up as a count too small at the end.
      msgids.insert(KludgeValue(m.text, "MSGID"));
    }
    std::string log = dir.Read("logs/hubtally.log");
    EXPECT_NE(log.find(" Reports posted to LCB_STATS in packet " + dir.path() + "/inbound/" + name +
                       "\n"),
              std::string::npos);
    const std::string state = dir.Read("hubtally.msgid");
    // The state is eight characters, a space, the backup day and a newline. The day therefore
    // starts at index 9 and is 10 characters long, which is how the log check below cuts it out.
    EXPECT_EQ(state.substr(8), " " + day.year + "-" + (day.month.size() == 1 ? "0" : "") +
                                   day.month + "-" + (day.day.size() == 1 ? "0" : "") + day.day +
                                   "\n");

    // A second run for the same backup day posts nothing, and says so.
    result = RunHubtally(dir.path(), {"D7", "E1", "N", "M", "T"});
    EXPECT_EQ(result.console, kRunCompleted);
    EXPECT_EQ(result.exit_status, 0);
    packets = EntriesOf(dir / "inbound");
    std::erase(packets, "README");
    EXPECT_EQ(packets.size(), seen.size()) << "no second packet for the day";
    // A run that declines to post must leave the state untouched, its first eight characters
    // included.
    EXPECT_EQ(dir.Read("hubtally.msgid"), state);
    std::vector<std::string> lines = UnstampedLines(dir.Read("logs/hubtally.log"));
    ASSERT_GE(lines.size(), 2u);
    // The notice is expected just before the closing line, hence the check for at least two lines
    // above.
    EXPECT_EQ(lines[lines.size() - 2],
              " Reports not posted: those of backup day " + state.substr(9, 10) +
                  " were posted already");
    EXPECT_EQ(lines.back(), " Completed All Processes");

    // The file as a version that kept no day left it: the next run posts.
    dir.Write("hubtally.msgid", state.substr(0, 8) + "\n");
  }
  // Five messages in each of two rounds make 10.
  EXPECT_EQ(msgids.size(), 10u) << "every MSGID differs, across the two runs too";
}

// The name of the one new packet in the board's inbound/.
std::string OnlyPacket(const TempDir& dir) {
  // Returns an empty string for no packet and for several alike, so one check by the caller covers
  // both.
  std::vector<std::string> packets = EntriesOf(dir / "inbound");
  std::erase(packets, "README");
  return packets.size() == 1 ? packets[0] : "";
}

TEST(PostTest, NamesOfRemoteSystemsKeepTheirBytesInReportAndLogButArriveAsTextWhenPosted) {
  TempDir dir;
  CopySampleBoard(dir);
  // An echo and a node whose names would clear a reader's screen, retitle
  // the window and turn the text red.
  std::string log_lines =
      "+ Dec 11 00:14:07 Import #8 to \x1b[2J\x1b]0;pwned\a\n"
      "+ Dec 11 00:14:09 Export NIGHT_OWLS to \x1b[31mRED\n";
  // Appended to the sample's own log, so the usual names are still reported beside the hostile
  // ones. The echo is written in lower case and expected as PWNED, since echo names come out in
  // upper case.
  dir.Write("hostlogs/mutil.log", dir.Read("hostlogs/mutil.log") + log_lines);

  RunResult result = RunHubtally(dir.path(), {"D7", "E1", "N"});
  ASSERT_EQ(result.console, kRunCompleted);

  // The reports and the activity log keep the names' bytes, as every other
  // tool reading the same logs shows them.
  EXPECT_NE(dir.Read("echorpt.rpt").find("\x1b[2J\x1b]0;PWNED\a"), std::string::npos);
  EXPECT_NE(dir.Read("noderpt.rpt").find("\x1b[31mRED"), std::string::npos);
  std::string log = dir.Read("logs/hubtally.log");
  EXPECT_NE(log.find(" Incoming Echomail in \x1b[2J\x1b]0;PWNED\a\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" Outgoing Echomail to \x1b[31mRED\n"), std::string::npos) << log;

  // The posted messages show each control byte as "?".
  const std::string name = OnlyPacket(dir);
  ASSERT_NE(name, "");
  ReadPacket packet = ParsePacket(dir.Read("inbound/" + name));
  ASSERT_EQ(packet.problem, "");
  ASSERT_GE(packet.messages.size(), 2u);
  const std::string& echoes = packet.messages[0].text;
  const std::string& nodes = packet.messages[1].text;
  // Three control bytes, two escapes and a bell, become three question marks; the printable
  // characters between them stay.
  EXPECT_NE(echoes.find("?[2J?]0;PWNED?"), std::string::npos) << echoes;
  EXPECT_NE(nodes.find("?[31mRED"), std::string::npos) << nodes;
  for (const ReadMessage& m : packet.messages) {
    // Only these two bytes are looked for, because a message rightly holds other control bytes:
    // carriage returns end its lines and \x01 starts its PATH line.
    EXPECT_EQ(m.text.find_first_of("\x1b\a"), std::string::npos) << m.subject;
  }
}

TEST(PostTest, WithoutPostEchoNothingIsPostedAndNoStateIsKept) {
  TempDir dir;
  CopySampleBoard(dir);
  SetKey(dir, "PostEcho=", "");

  RunResult result = RunHubtally(dir.path(), {"D7", "E1", "N", "M", "T"});

  EXPECT_EQ(result.console, kRunCompleted);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(EntriesOf(dir / "inbound"), std::vector<std::string>{"README"});
  EXPECT_FALSE(dir.Exists("hubtally.msgid"));
  // The word occurs both in the notice of a posting and in the notice of a declined one, so this
  // rules out either.
  EXPECT_EQ(dir.Read("logs/hubtally.log").find("posted"), std::string::npos);
}

// One broken setting: key and line are handed to SetKey, and problem is the text expected after
// "Could not post the reports: ".
struct PostFault {
  const char* what;
  const char* key;
  const char* line;
  std::string problem;
};

// SetKey replaces a single line, so the last two cases put two settings into one replacement.
// NINECHARS is one character over the limit of 8. The 70000 zone exceeds 65535 and stands before a
// valid address, which must not be used in its place.
const PostFault kPostFaults[] = {
    {"PostDir= names a missing directory", "PostDir=", "PostDir=outbound/in/",
     "the packet could not be written into PostDir=outbound/in/: File not found"},
    {"PostDir= is empty", "PostDir=", "",
     "PostDir= is empty; it names the directory the packet goes to"},
    {"PostPassword= too long", "PostDir=", "PostDir=inbound/\nPostPassword=NINECHARS",
     "PostPassword= is longer than 8 characters"},
    {"NetAddress= past 16 bits",
     "NetAddress=1:", "NetAddress=70000:3641/12@fidonet\nNetAddress=1:3641/12@fidonet",
     "the first NetAddress= (70000:3641/12@fidonet) is no packet address: "
     "zone:net/node[.point][@domain], zone 1 to 65535, net, node and point 0 to 65535"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PostFault. Without it a failure would print the parameter as raw bytes.
void PrintTo(const PostFault& c, std::ostream* os) { *os << c.what; }

class PostFaultTest : public testing::TestWithParam<PostFault> {};

// The mode list includes L, the backup, to show that a failed posting does not hold it back.
TEST_P(PostFaultTest, ReportsAndBackupAreDoneNoPacketIsLeftAndTheRunEndsWithOne) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  const PostFault& c = GetParam();
  TempDir dir;
  CopySampleBoard(dir);
  SetKey(dir, c.key, c.line);
  const std::string& problem = c.problem;

  RunResult result = RunHubtally(dir.path(), {"D7", "E1", "N", "M", "T", "L"});

  // The whole console is compared, so the failure must be told once and the usual completion text
  // must be absent.
  EXPECT_EQ(result.console, "Could not post the reports: " + problem + "\n");
  EXPECT_EQ(result.exit_status, 1);
  for (const Report& report : kReports) {
    // Compared with the reports stored in the source tree, not with the board's copy, which the
    // run itself may have rewritten.
    EXPECT_EQ(dir.Read(report.file), TempDir::ReadFile(std::string(HUBTALLY_SOURCE_DIR) +
                                                       "/tests/sample_board/" + report.file))
        << report.file;
  }
  EXPECT_TRUE(dir.Exists("hostlogs/" + Yesterday().Path() + "/mis.log")) << "L was done";
  EXPECT_EQ(EntriesOf(dir / "inbound"), std::vector<std::string>{"README"});
  // Holds for a missing directory too; the program must not create the one that PostDir= names.
  EXPECT_TRUE(EntriesOf(dir / "outbound").empty());
  std::string log = dir.Read("logs/hubtally.log");
  EXPECT_EQ(ActivityLogProblem(log), "");
  EXPECT_NE(log.find(" ERROR: Could not post the reports: " + problem + "\n"), std::string::npos);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique:
// "PostDir= is empty" becomes "PostDir__is_empty".
INSTANTIATE_TEST_SUITE_P(Faults, PostFaultTest, testing::ValuesIn(kPostFaults), [](const auto& p) {
  std::string name = p.param.what;
  for (char& ch : name) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have.
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

}  // namespace
}  // namespace hubtally
