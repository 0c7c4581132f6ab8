// The web page, the metrics file and the --help and --version options
// through the real binary: what a run writes with WebPage= and Metrics= set,
// that a run without them writes nothing new, what a failed page or metrics
// file does to a run, and that the options touch nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "support/board_run.h"
#include "support/fixed_clock.h"
#include "support/history_board.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "support/yesterday.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNightly = {"D7", "E1", "N", "M", "T", "L"};
const std::string kOutputs = "WebPage=www/index.html\nMetrics=metrics/hubtally.prom\n";

// The sample board without its web page directory and without the keys of
// its outputs beyond the reports (WebPage=, Metrics=, and History= and the
// Post keys, whose files carry the moment of the run), so that two runs
// compare byte for byte but for what a test adds.
void CopyPlainBoard(const TempDir& dir) {
  CopySampleBoard(dir);
  fs::remove_all(dir / "www");
  std::string settings;
  for (const std::string& line : SplitLines(dir.Read("qvx.ini"))) {
    bool output_key = false;
    for (const char* key : {"WebPage=", "Metrics=", "History=", "PostEcho=", "PostDir="}) {
      output_key = output_key || line.starts_with(key);
    }
    if (!output_key) settings += line + "\n";
  }
  dir.Write("qvx.ini", settings);
}

// The sample board with `settings` in place of its outputs' lines, and the
// directories of the outputs.
void MakeBoard(const TempDir& dir, const std::string& settings) {
  CopyPlainBoard(dir);
  dir.Write("qvx.ini", dir.Read("qvx.ini") + settings);
  fs::create_directories(dir / "www");
  fs::create_directories(dir / "metrics");
}

std::set<std::string> TreeEntries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    names.insert(fs::relative(e.path(), dir).string());
  }
  return names;
}

// The activity log of the run directory `dir` (at `name` in it), the
// directory's own path read as RUN, so that two boards' logs compare.
std::string LogOf(const TempDir& dir, const std::string& name) {
  std::string log = dir.Read(name);
  for (size_t at = log.find(dir.path()); at != std::string::npos; at = log.find(dir.path(), at)) {
    log.replace(at, dir.path().size(), "RUN");
  }
  return log;
}

void ExpectSampleReports(const TempDir& dir) {
  for (const char* file : {"echocnt.dat", "echorpt.rpt", "nodecnt.dat", "noderpt.rpt",
                           "maillist.dat", "mailrpt.rpt", "onetlist.dat", "onetrpt.rpt"}) {
    EXPECT_EQ(dir.Read(file),
              TempDir::ReadFile(std::string(HUBTALLY_SOURCE_DIR) + "/tests/sample_board/" + file))
        << file;
  }
}

TEST(PublishTest, HelpAndVersionWriteToStandardOutputAndTouchNothing) {
  TempDir dir;
  dir.Write("qvx.ini", "LogPath=logs/\n" + kOutputs);
  const std::set<std::string> before = TreeEntries(dir.path());
  RunResult version = RunHubtally(dir.path(), {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.console, "hubtally (QVX OrvaneBBS Multi Tool) 2.0.0.0\n");
  RunResult help = RunHubtally(dir.path(), {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.console.starts_with("Usage: hubtally [D<days>] [E|E1..E5] [N] [M] [T] [L]\n"));
  EXPECT_NE(help.console.find("\n  WebPage=  "), std::string::npos);
  EXPECT_EQ(TreeEntries(dir.path()), before);  // no activity log, no page, no metrics file

  // Beside other arguments the word matches nothing and the run goes on.
  TempDir other;
  other.Write("qvx.ini", "BBS=x\n");
  RunResult run = RunHubtally(other.path(), {"--help", "D7"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.console, kRunCompleted);
  EXPECT_EQ(UnstampedLines(other.Read("hubtally.log"))[2], " hubtally --help D7 ");
}

TEST(PublishTest, ARunWritesThePageAndTheMetricsAndNothingElseChanges) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir plain, dir;
  CopyPlainBoard(plain);
  MakeBoard(dir, kOutputs);
  RunResult without = RunHubtally(plain.path(), kNightly);
  RunResult with = RunHubtally(dir.path(), kNightly);

  EXPECT_EQ(with.exit_status, 0);
  EXPECT_EQ(with.console, kRunCompleted);
  EXPECT_EQ(without.console, kRunCompleted);
  ExpectSampleReports(dir);
  EXPECT_EQ(UnstampedLines(LogOf(dir, "logs/hubtally.log")),
            UnstampedLines(LogOf(plain, "logs/hubtally.log")));
  EXPECT_FALSE(dir.Exists("hostlogs/mis.log"));  // the L mode ran after them

  // Each output whole, nothing left beside it.
  EXPECT_EQ(TreeEntries(dir / "www"), std::set<std::string>{"index.html"});
  EXPECT_EQ(TreeEntries(dir / "metrics"), std::set<std::string>{"hubtally.prom"});
  const std::string page = dir.Read("www/index.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_NE(page.find("<h1>Linden Creek BBS</h1>"), std::string::npos);
  // Every echo of the report, in its order.
  size_t at = 0;
  for (const char* echo :
       {"NIGHT_OWLS", "HOMEBREW_RADIO", "OLDCOMP_CHAT", "CDN_GENERAL", "LAKE_COUNTRY",
        "GARDEN_SHED", "TRAIN_SPOTTERS", "CDN_RETRO", "HUB_NOTICES"}) {
    size_t row = page.find("<tr><th scope=\"row\">" + std::string(echo) + "</th>", at);
    EXPECT_NE(row, std::string::npos) << echo;
    at = row;
  }
  const std::string metrics = dir.Read("metrics/hubtally.prom");
  for (const char* series :
       {"\nhubtally_echo_messages{echo=\"NIGHT_OWLS\",network=\"fidonet\",kind=\"exported\"} 37\n",
        "\nhubtally_node_bytes{node=\"1:3641/1\",direction=\"in\"} 1050999\n",
        "\nhubtally_node_connections{node=\"999:999/999\"} 12\n",
        "\nhubtally_mailer_seen{mailer=\"Skerry/3.02/Win64 binkp/1.0\"} 4\n",
        "\nhubtally_address_seen{zone=\"99\",net=\"9\",node=\"3\",network=\"quartzne\"} 4\n",
        "\nhubtally_last_run_success 1\n"}) {
    EXPECT_NE(metrics.find(series), std::string::npos) << series;
  }
  // The last line: the duration in seconds, to the millisecond.
  const std::string last = SplitLines(metrics).back();
  ASSERT_TRUE(last.starts_with("hubtally_run_duration_seconds ")) << last;
  const std::string seconds = last.substr(last.find(' ') + 1);
  EXPECT_EQ(seconds.find_first_not_of("0123456789."), std::string::npos) << seconds;
  EXPECT_EQ(seconds.find('.'), seconds.size() - 4) << seconds;
  EXPECT_TRUE(metrics.ends_with("\n"));
}

TEST(PublishTest, ExpectedLinksNeedALookFromTheFirstNightWithoutAHistory) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir plain, dir;
  CopyPlainBoard(plain);
  MakeBoard(dir, kOutputs + "Link=1:3641/20\nLink=1:3641/99\nLink=<i>9:9/9</i>\n");
  RunResult without = RunHubtally(plain.path(), kNightly);
  RunResult with = RunHubtally(dir.path(), kNightly);
  EXPECT_EQ(with.exit_status, 0);
  EXPECT_EQ(with.console, without.console);
  ExpectSampleReports(dir);
  EXPECT_EQ(UnstampedLines(LogOf(dir, "logs/hubtally.log")),
            UnstampedLines(LogOf(plain, "logs/hubtally.log")));
  EXPECT_FALSE(dir.Exists("trendrpt.rpt"));

  const std::string page = dir.Read("www/index.html");
  EXPECT_NE(page.find("<h3>Expected links not connected</h3>\n<ul>\n"
                      "<li><strong>1:3641/99</strong>, no connection</li>\n"
                      "<li><strong>&lt;i&gt;9:9/9&lt;/i&gt;</strong>, no connection</li>\n</ul>"),
            std::string::npos);
  EXPECT_EQ(page.find("1:3641/20</strong>"), std::string::npos);  // it connected
  EXPECT_EQ(page.find("id=\"hours\""), std::string::npos);     // no history, no heat map
  const std::string metrics = dir.Read("metrics/hubtally.prom");
  for (const char* series : {"\nhubtally_link_expected{node=\"1:3641/20\"} 1\n",
                             "\nhubtally_link_expected{node=\"1:3641/99\"} 1\n",
                             "\nhubtally_link_expected{node=\"<i>9:9/9</i>\"} 1\n"}) {
    EXPECT_NE(metrics.find(series), std::string::npos) << series;
  }
  // The hours and the quiet hours come with the history.
  EXPECT_EQ(metrics.find("hubtally_sessions"), std::string::npos);
  EXPECT_EQ(metrics.find("hubtally_quiet_hour_slots"), std::string::npos);
}

TEST(PublishTest, KeysAbsentOrEmptyWriteNothingNew) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  TempDir plain, empty;
  CopyPlainBoard(plain);
  CopyPlainBoard(empty);
  empty.Write("qvx.ini", plain.Read("qvx.ini") + "WebPage=\nMetrics=\nLink=\nLink= \t\n");
  RunResult a = RunHubtally(plain.path(), kNightly);
  RunResult b = RunHubtally(empty.path(), kNightly);
  EXPECT_EQ(b.console, a.console);
  EXPECT_EQ(b.exit_status, 0);
  empty.Write("qvx.ini", plain.Read("qvx.ini"));
  for (const TempDir* d : {&plain, &empty})
    d->Write("logs/hubtally.log", LogOf(*d, "logs/hubtally.log"));
  EXPECT_EQ(CompareTrees(plain.path(), empty.path()), std::vector<std::string>{});
}

TEST(PublishTest, OutputsNamedByLinksAreWrittenThroughTheLinks) {
  // A sysop links the page into the web root, the metrics file into the
  // collector's directory, the trends report elsewhere: each new file
  // lands where its link leads, and the link stays (the metrics file's
  // target, not there yet, is created).
  TempDir dir;
  dir.Write("qvx.ini",
            "BBS=Small\nHistory=history.db \nWebPage=www/index.html\t\n"
            "Metrics=metrics/hubtally.prom\n");
  dir.Write("htdocs/stats.html", "old page");
  dir.Write("reports/trends.txt", "old trends");
  fs::create_directories(dir / "www");
  fs::create_directories(dir / "metrics");
  fs::create_directories(dir / "textfiles");
  const std::pair<const char*, const char*> links[] = {
      {"www/index.html", "../htdocs/stats.html"},
      {"metrics/hubtally.prom", "../textfiles/hubtally.prom"},
      {"trendrpt.rpt", "reports/trends.txt"}};
  for (const auto& [name, target] : links) fs::create_symlink(target, dir / name);
  dir.Write("mutil.log", "");  // an echo mode's run: one of no mode writes none of them

  RunResult run = RunHubtally(dir.path(), {"D7", "E1"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.console, kRunCompleted);
  for (const auto& [name, target] : links) {
    EXPECT_EQ(fs::read_symlink(dir / name), target) << name;
  }
  EXPECT_TRUE(dir.Read("htdocs/stats.html").starts_with("<!DOCTYPE html>"));
  EXPECT_NE(dir.Read("textfiles/hubtally.prom").find("\nhubtally_last_run_success 1\n"),
            std::string::npos);
  EXPECT_NE(dir.Read("reports/trends.txt").find("Trends"), std::string::npos);
  for (const char* d : {"www", "metrics", "textfiles", "reports"}) {
    EXPECT_EQ(TreeEntries(dir / d).size(), 1u) << d;  // no temporary file left
  }
  // The folders of the node and echo pages lie beside the page the link
  // leads to (this run recorded no day: they hold no page).
  EXPECT_EQ(TreeEntries(dir / "htdocs"), (std::set<std::string>{"stats.html", "nodes", "echoes"}));
}

struct OutputFault {
  const char* what;
  std::string settings;
  std::function<void(const TempDir&)> fault;
  std::string console;
};

const OutputFault kOutputFaults[] = {
    {"page directory missing", "WebPage=gone/index.html\n", [](const TempDir&) {},
     "Could not write the web page gone/index.html: File not found\n"},
    {"page directory is a file", "WebPage=afile/index.html\n",
     [](const TempDir& d) { d.Write("afile", "x"); },
     "Could not write the web page afile/index.html: Not a directory\n"},
    {"page path is a directory", "WebPage=www\n", [](const TempDir&) {},
     "Could not write the web page www: Is a directory\n"},
    {"metrics directory missing", "Metrics=/nonexistent/hubtally.prom\n", [](const TempDir&) {},
     "Could not write the metrics file /nonexistent/hubtally.prom: File not found\n"},
    {"both", "WebPage=gone/index.html\nMetrics=gone/hubtally.prom\n", [](const TempDir&) {},
     "Could not write the web page gone/index.html: File not found\n"
     "Could not write the metrics file gone/hubtally.prom: File not found\n"},
};

void PrintTo(const OutputFault& f, std::ostream* os) { *os << f.what; }

class OutputFaultTest : public testing::TestWithParam<OutputFault> {};

TEST_P(OutputFaultTest, TheRunFinishesEverythingElseAndEndsWithStatusOne) {
  if (NearMidnight()) GTEST_SKIP() << "yesterday could change during the run";
  const OutputFault& f = GetParam();
  TempDir dir;
  MakeBoard(dir, f.settings);
  f.fault(dir);
  fs::create_directory(dir / "www/keep");  // a directory the page cannot replace
  RunResult result = RunHubtally(dir.path(), kNightly);

  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.console, f.console);  // and no completion line
  ExpectSampleReports(dir);
  EXPECT_FALSE(dir.Exists("hostlogs/mis.log"));
  EXPECT_TRUE(dir.Exists("hostlogs/" + Yesterday().Path() + "/mis.log"));
  const std::string log = dir.Read("logs/hubtally.log");
  EXPECT_EQ(ActivityLogProblem(log), "");
  std::vector<std::string> events = UnstampedLines(log);
  EXPECT_EQ(events.back(), " Completed All Processes");
  for (const std::string& line : SplitLines(f.console)) {
    EXPECT_NE(std::find(events.begin(), events.end(), " ERROR: " + line), events.end()) << line;
  }
  // The page's failure comes before the backup, the metrics file's after it.
  auto position = [&](const std::string& text) {
    return std::find_if(events.begin(), events.end(),
                        [&](const std::string& e) { return e.find(text) != std::string::npos; }) -
           events.begin();
  };
  if (f.settings.starts_with("WebPage")) {
    EXPECT_LT(position("Could not write the web page"), position("mis.log"));
  }
  EXPECT_EQ(TreeEntries(dir / "www"), std::set<std::string>{"keep"});
  for (const std::string& entry : TreeEntries(dir.path())) {
    EXPECT_EQ(entry.find(".tmp-"), std::string::npos) << entry;  // no temporary file left
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputFaultTest, testing::ValuesIn(kOutputFaults));

// Runs hubtally with a file-size limit of `kib` KiB, as a full disk would
// stop a write; returns the exit status and leaves the console in `console`.
int RunWithFileSizeLimit(const TempDir& dir, int kib, const std::string& args,
                         std::string& console) {
  const std::string command = "cd '" + dir.path() + "' && bash -c 'ulimit -f " +
                              std::to_string(kib) + "; trap \"\" XFSZ; exec -a hubtally " +
                              HUBTALLY_BINARY + " " + args + "' >console.txt 2>&1";
  int status = std::system(command.c_str());
  console = dir.Read("console.txt");
  fs::remove(dir / "console.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PublishTest, APageThatCannotBeWrittenLeavesThePreviousPageWhole) {
  TempDir dir;
  dir.Write("qvx.ini", "BBS=Small\n" + kOutputs);
  fs::create_directories(dir / "www");
  fs::create_directories(dir / "metrics");
  dir.Write("mutil.log", "");
  RunResult first = RunHubtally(dir.path(), {"D7", "E1"});
  ASSERT_EQ(first.exit_status, 0);
  const std::string page = dir.Read("www/index.html");
  ASSERT_GT(page.size(), 2048u);

  // The report, tally file, activity log and metrics file of an echo mode
  // over an empty log fit in 2 KiB; the page does not.
  std::string console;
  EXPECT_EQ(RunWithFileSizeLimit(dir, 2, "D7 E1", console), 1);
  EXPECT_EQ(console, "Could not write the web page www/index.html: File too large\n");
  EXPECT_EQ(dir.Read("www/index.html"), page);
  EXPECT_EQ(TreeEntries(dir / "www"), std::set<std::string>{"index.html"});
  EXPECT_NE(dir.Read("metrics/hubtally.prom").find("\nhubtally_last_run_success 0\n"),
            std::string::npos);
}

TEST(PublishTest, AnErrorStopWritesTheMetricsOfTheModesDoneAndNoPage) {
  TempDir dir;
  MakeBoard(dir, kOutputs);
  fs::remove(dir / "hostlogs/fidopoll.log");  // the N mode stops on it, after E
  RunResult result = RunHubtally(dir.path(), {"D7", "E1", "N", "M"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.console, "File fidopoll.log, could not be opened\n");
  EXPECT_FALSE(dir.Exists("www/index.html"));
  const std::string metrics = dir.Read("metrics/hubtally.prom");
  EXPECT_NE(metrics.find("\nhubtally_echo_messages{echo=\"NIGHT_OWLS\""), std::string::npos);
  EXPECT_EQ(metrics.find("hubtally_node_"), std::string::npos);
  EXPECT_EQ(metrics.find("hubtally_mailer_"), std::string::npos);
  EXPECT_NE(metrics.find("\nhubtally_last_run_success 0\n"), std::string::npos);
  EXPECT_EQ(UnstampedLines(dir.Read("logs/hubtally.log")).back(),
            " ERROR: Could not open FIDOPOLL.LOG! ");
}

TEST(PublishTest, MailerNamesWithEveryByteValueStayTextAndDistinctSeries) {
  TempDir dir;
  dir.Write("qvx.ini", "BBS=<b>Hub</b>\nOrvaneLogs=hl/\n" + kOutputs);
  fs::create_directories(dir / "www");
  fs::create_directories(dir / "metrics");
  std::string mis = "+ 2026.12.11 00:00:01 BINKP 1 Start\n";
  int names = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '\n' || byte == '\r') continue;  // they end a line
    mis += "  x Mailer <script>\"" + std::string(1, static_cast<char>(byte)) + "\\\n";
    ++names;
  }
  dir.Write("hl/mis.log", mis);
  RunResult result = RunHubtally(dir.path(), {"M"});
  ASSERT_EQ(result.exit_status, 0) << result.console;

  const std::string page = dir.Read("www/index.html");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // Each name its own row, shown up to its last character.
  size_t rows = 0;
  for (size_t at = page.find("<tr><th scope=\"row\">&lt;script&gt;&quot;"); at != std::string::npos;
       at = page.find("<tr><th scope=\"row\">&lt;script&gt;&quot;", at + 1)) {
    const size_t end = page.find("</tr>", at);
    EXPECT_TRUE(page.substr(at, end - at).ends_with("\\</th><td class=\"n\">1</td>"));
    ++rows;
  }
  EXPECT_EQ(rows, static_cast<size_t>(names));

  std::set<std::string> series;
  for (const std::string& line : SplitLines(dir.Read("metrics/hubtally.prom"))) {
    if (!line.starts_with("hubtally_mailer_seen{")) continue;
    EXPECT_TRUE(line.ends_with("\"} 1")) << line;
    series.insert(line);
  }
  EXPECT_EQ(series.size(), static_cast<size_t>(names));
}

// The files under `paths` of the run directory `dir`, by path, with their bytes.
std::map<std::string, std::string> FilesUnder(const TempDir& dir,
                                              const std::vector<std::string>& paths) {
  std::map<std::string, std::string> files;
  for (const std::string& path : paths) {
    if (fs::is_regular_file(dir / path)) files[path] = dir.Read(path);
    if (!fs::is_directory(dir / path)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir / path)) {
      files[fs::relative(e.path(), dir.path()).string()] =
          e.is_directory() ? "(a directory)" : TempDir::ReadFile(e.path().string());
    }
  }
  return files;
}

// Typos, a day count alone, L alone: the run ends as it did, and the page,
// the metrics file, the trends report and the packet directory stay byte for
// byte as the last run of the modes left them.
TEST(PublishTest, ARunOfNoDataModeLeavesEveryOutputBeyondTheReportsAlone) {
  ASSERT_FALSE(FixedClock::Library().empty()) << "libfaketime is missing: run scripts/install-deps";
  const FixedClock clock("2026-12-15 00:06:00");
  TempDir dir;
  CopySampleBoard(dir);
  ASSERT_EQ(RunHubtally(dir.path(), {"D7", "E1", "N", "M", "T"}).exit_status, 0);
  const std::vector<std::string> outputs = {"www", "hubtally.prom", "trendrpt.rpt", "inbound"};
  const std::map<std::string, std::string> before = FilesUnder(dir, outputs);
  for (const char* file : {"www/index.html", "hubtally.prom", "trendrpt.rpt"}) {
    ASSERT_TRUE(before.contains(file)) << file;
  }
  ASSERT_EQ(TreeEntries(dir / "inbound").size(), 2u);  // README and the run's packet

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-h"}, {"--HELP"}, {"help"}, {"-v"}, {"E6"}, {"D7"}, {"L"}}) {
    SCOPED_TRACE(args.front());
    RunResult run = RunHubtally(dir.path(), args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.console, kRunCompleted);
    EXPECT_EQ(UnstampedLines(dir.Read("logs/hubtally.log")).back(), " Completed All Processes");
    EXPECT_EQ(FilesUnder(dir, outputs), before);
  }
  // L alone still moved the logs and recorded their day.
  EXPECT_TRUE(dir.Exists("hostlogs/2026/12/14/mutil.log"));
  const std::vector<std::string> rows = HistoryRows(dir / "history.db");
  EXPECT_EQ(std::count_if(
                rows.begin(), rows.end(),
                [](const std::string& row) { return row.starts_with("recorded_day|2026-12-14|"); }),
            4);
  // And its hours: the sample's sessions fall in 19 of the 24.
  EXPECT_EQ(HourRows(dir / "history.db").back(), "2026-12-14|H|19");
}

}  // namespace
}  // namespace hubtally
