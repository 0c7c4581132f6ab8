/*
 * Exercises the posting of a run's reports as one packet in a scratch directory and checks what is
 * left there: the packet, the serial file, the activity log and the console text. The posting
 * tests share a fixture that supplies the run's context and two small reports, and they pass a
 * fixed time and mostly a fixed backup day, so serials and packet names can be written out
 * exactly. State carries over between posts through hubtally.msgid, so tests that post several
 * times within one fixture depend on the order of their calls. Other tests check the settings
 * check, the poster's defaults and the list of reports without posting anything.
 */
#include "app/report_posting.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "post/msgid_serial.h"
#include "post/packet_writer.h"
#include "support/file_size_limit.h"
#include "support/packet_reader.h"
#include "support/scratch_run.h"
#include "support/time_zone.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// In hexadecimal this is 6b208300. With no serial on file the first message takes this value as
// its serial, so the expected serials below count up from it: two reports use 6b208300 and
// 6b208301.
constexpr std::time_t kNow = 1'797'292'800;  // 2026-12-15 00:00:00 UTC
const CalendarDay kPostingDay = *CalendarDay::FromDate(2026, 12, 14);

// Settings that can post as they stand, so a test changes just the field it is about. The sender
// and charset are left to their defaults, and a second address is there to show that the first one
// is used.
Settings PostingSettings() {
  Settings settings;
  settings.board_name = "Linden Creek BBS";
  settings.sysop = "Odile Brannock";
  settings.own_addresses = {ParseOwnAddress("1:3641/12@fidonet"),
                            ParseOwnAddress("44:100/7@cindernet")};
  settings.post.echo = "LCB_STATS";
  settings.post.dir = "inbound";
  return settings;
}

// A scratch run directory with reports in it and the pieces a run hands
// the posting.
class PostingRun : public ScratchRun {
 public:
  // Posting does not create PostDir=, so the directory has to exist before the first post.
  PostingRun() { fs::create_directory(dir / "inbound"); }

  // Posts the two reports echorpt.rpt and mailrpt.rpt (written first) as
  // those of `day`.
  void Post(const Settings& settings, CalendarDay day = kPostingDay, std::time_t now = kNow) {
    // The reports must be on disk first, because posting reads their text back from the files by
    // name. They are written anew on each call, so a test can post repeatedly.
    dir.Write("echorpt.rpt", "\nEcho lines\n");
    dir.Write("mailrpt.rpt", "\nMailer lines\n");
    const RunContext run{settings, options, page, dir.path(), log};
    PostReports(run,
                {{"Echomail report", "Dec 11", "echorpt.rpt"},
                 {"Mailer report", "2026.12.11", "mailrpt.rpt"}},
                day, problems, now);
  }
  // The names of everything in inbound, in whatever order the directory yields them. A leftover
  // partial or temporary file would be counted too, so an empty result means that nothing at all
  // was left behind.
  std::vector<std::string> Packets() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "inbound")) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  Options options;
  PageTexts page{"Linden Creek BBS", {"2.0.0.0", "Linux/64"}};
  // Bound to the log of the base class, which is constructed before the members here.
  OutputProblems problems{log};
};

// The expected message for a refused first address, which quotes the value as it was given.
std::string NoPacketAddress(const std::string& value) {
  return "the first NetAddress= (" + value +
         ") is no packet address: zone:net/node[.point][@domain], zone 1 to 65535, net, node and "
         "point 0 to 65535";
}

TEST(ReportPostingTest, SettingsThatCannotPostAreNamed) {
  struct Case {
    const char* what;
    void (*change)(Settings&);
    std::string problem;
  };
  // The changes are lambdas without captures, so they fit a plain function pointer. Limits are
  // tried on both sides: a password of 8 characters passes and one of 9 fails, 65535 passes as
  // zone, net or node, while 65536 fails as zone and as net.
  const Case cases[] = {
      {"all well", [](Settings&) {}, ""},
      {"lower-case charsets", [](Settings& s) { s.post.charset = "utf-8"; }, ""},
      {"eight-character password", [](Settings& s) { s.post.password = "12345678"; }, ""},
      {"largest address",
       [](Settings& s) { s.own_addresses[0] = ParseOwnAddress("65535:65535/65535"); }, ""},
      {"tag with a space", [](Settings& s) { s.post.echo = "LCB STATS"; },
       "PostEcho= holds a space or a control character"},
      {"tag with a control byte", [](Settings& s) { s.post.echo = "LCB\x01"; },
       "PostEcho= holds a space or a control character"},
      {"no directory", [](Settings& s) { s.post.dir.clear(); },
       "PostDir= is empty; it names the directory the packet goes to"},
      {"no address", [](Settings& s) { s.own_addresses.clear(); },
       "no NetAddress= gives the board's address"},
      {"a point", [](Settings& s) { s.own_addresses[0] = ParseOwnAddress("1:3641/12.5@fidonet"); },
       ""},
      {"no node", [](Settings& s) { s.own_addresses[0] = ParseOwnAddress("1:3641@fidonet"); },
       NoPacketAddress("1:3641@fidonet")},
      {"a letter after the node",
       [](Settings& s) { s.own_addresses[0] = ParseOwnAddress("1:3641/12x"); },
       NoPacketAddress("1:3641/12x")},
      {"zone 0", [](Settings& s) { s.own_addresses[0] = ParseOwnAddress("garbage"); },
       NoPacketAddress("garbage")},
      {"net past 16 bits", [](Settings& s) { s.own_addresses[0] = ParseOwnAddress("1:65536/1"); },
       NoPacketAddress("1:65536/1")},
      {"negative node", [](Settings& s) { s.own_addresses[0] = ParseOwnAddress("1:2/-3"); },
       NoPacketAddress("1:2/-3")},
      {"zone past 16 bits", [](Settings& s) { s.own_addresses[0] = ParseOwnAddress("65536:2/3"); },
       NoPacketAddress("65536:2/3")},
      {"only the first address counts",
       [](Settings& s) { s.own_addresses[1] = ParseOwnAddress("44:100"); }, ""},
      {"nine-character password", [](Settings& s) { s.post.password = "123456789"; },
       "PostPassword= is longer than 8 characters"},
      {"other charset", [](Settings& s) { s.post.charset = "LATIN-1"; },
       "PostCharset= is neither CP437 nor UTF-8"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, since a change left over from an earlier one could be reported
    // first and hide the problem under test.
    Settings settings = PostingSettings();
    c.change(settings);
    EXPECT_EQ(PostSettingsProblem(settings), c.problem) << c.what;
  }
}

TEST(ReportPostingTest, PosterTakesTheFirstAddressAndItsDefaults) {
  Settings settings = PostingSettings();
  EchoPoster poster = PosterOf(settings, {"2.0.0.0", "Linux/64"});
  EXPECT_EQ(AddressText(poster.address), "1:3641/12");
  EXPECT_EQ(poster.from, "Odile Brannock");
  EXPECT_EQ(poster.to, "All");
  EXPECT_EQ(poster.charset, Charset::kCp437);
  EXPECT_EQ(poster.board_name, "Linden Creek BBS");
  EXPECT_EQ(poster.program_version, "2.0.0.0");

  // Explicit Post values win over the sysop's name and the default addressee.
  settings.post.from = "Stats Robot";
  settings.post.to = "Hub Sysops";
  settings.post.charset = "UTF-8";
  poster = PosterOf(settings, {"2.0.0.0", "Linux/64"});
  EXPECT_EQ(poster.from, "Stats Robot");
  EXPECT_EQ(poster.to, "Hub Sysops");
  EXPECT_EQ(poster.charset, Charset::kUtf8);

  // With neither PostFrom= nor a sysop, the sender falls back to the fixed program name.
  settings.post.from.clear();
  settings.sysop.clear();
  EXPECT_EQ(PosterOf(settings, {"2.0.0.0", "Linux/64"}).from, "hubtally");

  // A point posts as itself, not as its boss.
  settings.own_addresses[0] = ParseOwnAddress("1:3641/12.5@fidonet");
  EXPECT_EQ(AddressText(PosterOf(settings, {"2.0.0.0", "Linux/64"}).address), "1:3641/12.5");
}

TEST(ReportPostingTest, ReportsOfTheRunFollowTheModeOrder) {
  // Filled in the order T, E, N, with M absent, so the expected order E, N, T can only come from
  // the function, not from the order of assignment.
  RunOutcome outcome;
  outcome.addresses.emplace();
  outcome.addresses->report.date = "2026.12.11";
  outcome.echo.emplace();
  outcome.echo->report.date = "Dec 11";
  outcome.nodes.emplace();
  outcome.nodes->report.date = "Dec 10";
  std::vector<WrittenReport> reports = ReportsOfThisRun(outcome);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].name, "Echomail report");
  EXPECT_EQ(reports[0].date, "Dec 11");
  EXPECT_EQ(reports[0].file, "echorpt.rpt");
  EXPECT_EQ(reports[1].name, "Node connection summary");
  EXPECT_EQ(reports[1].date, "Dec 10");
  EXPECT_EQ(reports[1].file, "noderpt.rpt");
  EXPECT_EQ(reports[2].name, "Other network listing");
  EXPECT_EQ(reports[2].file, "onetrpt.rpt");

  // M alone. Its report date stays empty, and the report is listed all the same.
  outcome = {};
  outcome.mailers.emplace();
  reports = ReportsOfThisRun(outcome);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].file, "mailrpt.rpt");
}

TEST(ReportPostingTest, PostsOnePacketOfTheReportsAndLogsItsPath) {
  PostingRun run;
  run.Post(PostingSettings());

  EXPECT_FALSE(run.problems.any());
  std::vector<std::string> packets = run.Packets();
  ASSERT_EQ(packets.size(), 1u);
  // The packet is named after the first serial it uses, here the time itself.
  EXPECT_EQ(packets[0], PacketName(static_cast<uint32_t>(kNow)));
  ReadPacket packet = ParsePacket(run.dir.Read("inbound/" + packets[0]));
  ASSERT_EQ(packet.problem, "");
  ASSERT_EQ(packet.messages.size(), 2u);
  EXPECT_EQ(packet.messages[0].subject, "Echomail report, Dec 11");
  EXPECT_EQ(ReportLines(packet.messages[0].text), "\nEcho lines\n");
  EXPECT_EQ(packet.messages[1].subject, "Mailer report, 2026.12.11");
  EXPECT_EQ(ReportLines(packet.messages[1].text), "\nMailer lines\n");
  // Each message takes its own serial, so the second has the first one plus one: 6b208300 + 1.
  EXPECT_EQ(KludgeValue(packet.messages[1].text, "MSGID"), "1:3641/12 6b208301");
  // The file keeps the last serial used, first + (count - 1), so the next packet can start right
  // after it.
  EXPECT_EQ(run.dir.Read(kMsgidSerialFile), "6b208301 2026-12-14\n");
  EXPECT_EQ(run.LogEvents(),
            " Reports posted to LCB_STATS in packet " + (run.dir / "inbound/") + packets[0] + "\n");
}

TEST(ReportPostingTest, ALaterRunForTheSameBackupDayPostsNothingAndSaysSo) {
  PostingRun run;
  const Settings settings = PostingSettings();
  run.Post(settings);
  ASSERT_EQ(run.Packets().size(), 1u);
  const std::string first_log = run.LogEvents();

  // The morning's manual run, and a rerun after a run killed after posting.
  run.Post(settings, kPostingDay, kNow + 10 * 3600);
  // Only the backup day decides here: the clock has moved on by hours, but the day passed is the
  // one on file, so no packet is made.
  run.Post(settings, kPostingDay, kNow + 11 * 3600);
  EXPECT_FALSE(run.problems.any());
  EXPECT_EQ(run.Packets().size(), 1u);
  EXPECT_EQ(run.dir.Read(kMsgidSerialFile), "6b208301 2026-12-14\n") << "no serial taken";
  const std::string skipped =
      " Reports not posted: those of backup day 2026-12-14 were posted already\n";
  EXPECT_EQ(run.LogEvents(), first_log + skipped + skipped);

  // The next night's run posts again, its serials after the first run's.
  run.Post(settings, kPostingDay.Plus(1), kNow);
  // The clock was put back to kNow for this post, so serials taken from the time alone would
  // repeat 6b208300. The stored 6b208301 pushes them on to 6b208302 and 6b208303.
  std::vector<std::string> packets = run.Packets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(run.dir.Read(kMsgidSerialFile), "6b208303 2026-12-15\n");
  // The directory's order is not fixed, so the first night's packet is removed by name to leave
  // the new one.
  std::erase(packets, PacketName(static_cast<uint32_t>(kNow)));
  ASSERT_EQ(packets.size(), 1u);
  ReadPacket packet = ParsePacket(run.dir.Read("inbound/" + packets[0]));
  ASSERT_EQ(packet.messages.size(), 2u);
  EXPECT_EQ(KludgeValue(packet.messages[0].text, "MSGID"), "1:3641/12 6b208302");
}

TEST(ReportPostingTest, AnOlderFileHoldingTheSerialAloneIsReadAndGainsTheDay) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // empty: nothing posted
  };
  // The stored day is compared for equality, not order, so a later day does not block posting.
  // Where the serial is readable, the two messages take 6b208311 and 6b208312. A damaged line
  // gives up its serial as well, and numbering starts from the time again, ending at 6b208301.
  const Case cases[] = {
      {"the older form", "6b208310\n", "6b208312 2026-12-14\n"},
      {"an earlier day", "6b208310 2026-12-13\n", "6b208312 2026-12-14\n"},
      {"a later day (the clock set back)", "6b208310 2026-12-15\n", "6b208312 2026-12-14\n"},
      {"damaged", "6b208310 yesterday\n", "6b208301 2026-12-14\n"},
      {"the same day", "6b208310 2026-12-14\n", ""},
  };
  for (const Case& c : cases) {
    PostingRun run;
    run.dir.Write(kMsgidSerialFile, c.before);
    run.Post(PostingSettings());
    EXPECT_FALSE(run.problems.any()) << c.what;
    EXPECT_EQ(run.Packets().size(), c.after.empty() ? 0u : 1u) << c.what;
    EXPECT_EQ(run.dir.Read(kMsgidSerialFile), c.after.empty() ? c.before : c.after) << c.what;
  }
}

TEST(ReportPostingTest, AFailedPacketGivesTheFileBackItsDayAndKeepsTheSerialsTaken) {
  PostingRun run;
  Settings settings = PostingSettings();
  settings.post.dir = "gone/";
  run.dir.Write(kMsgidSerialFile, "6b208310 2026-12-13\n");
  testing::internal::CaptureStderr();
  run.Post(settings);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(run.problems.any());
  // The serial file is written before the packet, then written again with the old day once the
  // packet fails. The serials 6b208311 and 6b208312 stay used, so the day can be retried without a
  // number being given out twice.
  EXPECT_EQ(run.dir.Read(kMsgidSerialFile), "6b208312 2026-12-13\n");

  // Once the directory is there, the day is posted, with new serials.
  settings.post.dir = "inbound";
  run.Post(settings);
  ASSERT_EQ(run.Packets().size(), 1u);
  EXPECT_EQ(run.Packets()[0], "6b208313.pkt");
  EXPECT_EQ(run.dir.Read(kMsgidSerialFile), "6b208314 2026-12-14\n");
}

TEST(ReportPostingTest, WithoutADayGivenTheBackupDayIsTheDayBeforeTheLocalDate) {
  // kNow is midnight UTC on 15 December. In a POSIX zone string a positive offset lies west of
  // Greenwich, so EST5 is still at 19:00 on the 14th and its backup day is the 13th, while
  // IST-5:30 is at 05:30 on the 15th and gives the 14th.
  for (auto [zone, day] : {std::pair<const char*, const char*>{"UTC0", "2026-12-14"},
                           {"EST5", "2026-12-13"},
                           {"IST-5:30", "2026-12-14"}}) {
    TimeZone time_zone(zone);
    // A new directory for each zone, so no day stored by the previous zone can suppress the post.
    PostingRun run;
    run.dir.Write("echorpt.rpt", "\nEcho lines\n");
    const Settings settings = PostingSettings();
    const RunContext context{settings, run.options, run.page, run.dir.path(), run.log};
    PostReports(context, {{"Echomail report", "Dec 11", "echorpt.rpt"}}, run.problems, kNow);
    // One report uses one serial, so the first and the last are both 6b208300.
    EXPECT_EQ(run.dir.Read(kMsgidSerialFile), std::string("6b208300 ") + day + "\n") << zone;
  }
}

TEST(ReportPostingTest, OffWithoutAnEchoOrWithoutAReport) {
  PostingRun run;
  Settings settings = PostingSettings();
  settings.post.echo.clear();
  run.Post(settings);
  const Settings posting = PostingSettings();
  const RunContext context{posting, run.options, run.page, run.dir.path(), run.log};
  // An empty list with posting switched on, the other half of the early return.
  PostReports(context, {}, run.problems, kNow);

  EXPECT_FALSE(run.problems.any());
  EXPECT_TRUE(run.Packets().empty());
  // Both calls return before the serial file is touched, so it is never created.
  EXPECT_FALSE(run.dir.Exists(kMsgidSerialFile));
  EXPECT_EQ(run.LogEvents(), "");
}

TEST(ReportPostingTest, EachFailureIsAnOutputProblemAndLeavesNoPacket) {
  struct Case {
    const char* what;
    void (*change)(Settings&, const TempDir&);
    std::string problem;
  };
  // Each case stops at a different step. The password is refused before the serial file is read, a
  // directory in the serial file's place stops the post before the packet is written, and the two
  // bad PostDir= values fail at the packet itself, after the day was stored.
  const Case cases[] = {
      {"a settings problem", [](Settings& s, const TempDir&) { s.post.password = "123456789"; },
       "PostPassword= is longer than 8 characters"},
      {"a missing directory", [](Settings& s, const TempDir&) { s.post.dir = "gone/"; },
       "the packet could not be written into PostDir=gone/: File not found"},
      {"a file for a directory",
       [](Settings& s, const TempDir& d) {
         d.Write("plain", "");
         s.post.dir = "plain";
       },
       "the packet could not be written into PostDir=plain: Not a directory"},
      {"a serial file that cannot be written",
       [](Settings&, const TempDir& d) { fs::create_directory(d / "hubtally.msgid"); },
       "the MSGID serial file hubtally.msgid could not be written: Is a directory"},
  };
  for (const Case& c : cases) {
    PostingRun run;
    Settings settings = PostingSettings();
    c.change(settings, run.dir);
    testing::internal::CaptureStderr();
    run.Post(settings);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not post the reports: " + c.problem + "\n")
        << c.what;
    EXPECT_TRUE(run.problems.any());
    EXPECT_TRUE(run.Packets().empty()) << c.what;
    // Had the day stayed on file, a later run would take the reports as posted and skip them. For
    // the PostDir= cases this shows that the day was set back to none.
    EXPECT_FALSE(ReadMsgidState(run.dir / kMsgidSerialFile).posted_day.has_value())
        << c.what << ": no day is kept as posted";
    std::string events = run.LogEvents();
    EXPECT_TRUE(events.ends_with(" ERROR: Could not post the reports: " + c.problem + "\n"))
        << events;
  }
}

TEST(ReportPostingTest, AReportThatCannotBeReadBackIsAProblem) {
  PostingRun run;
  const Settings settings = PostingSettings();
  const RunContext context{settings, run.options, run.page, run.dir.path(), run.log};
  testing::internal::CaptureStderr();
  // The file noderpt.rpt was never written, so reading back fails before any serial is taken.
  PostReports(context, {{"Node connection summary", "", "noderpt.rpt"}}, run.problems, kNow);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Could not post the reports: the report noderpt.rpt could not be read back: File not "
            "found\n");
  EXPECT_TRUE(run.Packets().empty());
}

TEST(ReportPostingTest, ADiskThatFillsUpLeavesNoPartialPacket) {
  PostingRun run;
  Settings settings = PostingSettings();
  // The packet is larger than the limit, the serial file far smaller.
  std::string console;
  {
    // The limit is 200 bytes. The serial line, such as 6b208301 2026-12-14 with its newline, takes
    // 20, so that write succeeds and the packet's is the one to fail.
    FileSizeLimit limit(200);
    ASSERT_TRUE(limit.set());
    testing::internal::CaptureStderr();
    run.Post(settings);
    console = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(
      console,
      "Could not post the reports: the packet could not be written into PostDir=inbound: File "
      "too large\n");
  EXPECT_TRUE(run.Packets().empty());
}

}  // namespace
}  // namespace hubtally
