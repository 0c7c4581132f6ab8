// The node and echo pages and `history show` through the real binary: a
// nightly run of the sample board with a history writes a page for every
// name of its last 90 days, each link of the web page leads to one, each
// page's table holds the history's rows; the terminal shows the same rows;
// hostile names of every byte value stay inside their folder; names gone
// from the 90 days take their pages with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "publish/page_file_name.h"
#include "report/page.h"
#include "store/history_store.h"
#include "support/board_run.h"
#include "support/fixed_clock.h"
#include "support/history_board.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNightlyRunOfPages = {"D7", "E1", "N", "M", "T", "L"};

std::set<std::string> PageEntriesUnder(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    names.insert(fs::relative(e.path(), dir).string());
  }
  return names;
}

// The distinct texts of `column` of `table` in the history at `path`.
std::vector<std::string> DistinctNamesIn(const std::string& path, const std::string& sql) {
  HistoryStore store(path, std::chrono::milliseconds(0));
  SqliteStatement query = store.database().Prepare(sql);
  std::vector<std::string> names;
  while (query.Step()) names.emplace_back(query.Text(0));
  return names;
}

// A node's rows as the page and the terminal show them: the day, then each
// count grouped in thousands.
std::vector<std::vector<std::string>> NodeRowsInHistory(const std::string& path,
                                                        const std::string& node) {
  HistoryStore store(path, std::chrono::milliseconds(0));
  SqliteStatement query = store.database().Prepare(
      "SELECT day, connections, messages_in, messages_out, bytes_in, bytes_out FROM node_day "
      "WHERE node = ?1 ORDER BY day");
  query.Bind(1, node);
  std::vector<std::vector<std::string>> rows;
  while (query.Step()) {
    std::vector<std::string> row = {std::string(query.Text(0))};
    for (int c = 1; c <= 5; ++c) row.push_back(GroupedNumber(query.Integer(c)));
    rows.push_back(row);
  }
  return rows;
}

// The cells of each body row of a page's table.
std::vector<std::vector<std::string>> PageTableRows(const std::string& page) {
  const size_t start = page.find("<tbody>"), end = page.find("</tbody>");
  std::vector<std::vector<std::string>> rows;
  for (size_t at = page.find("<tr>", start); at < end; at = page.find("<tr>", at + 1)) {
    std::vector<std::string> cells;
    const size_t row_end = page.find("</tr>", at);
    for (size_t cell = page.find("<t", at + 4); cell < row_end; cell = page.find("<t", cell + 1)) {
      const size_t text = page.find('>', cell) + 1;
      cells.push_back(page.substr(text, page.find("</t", text) - text));
      cell = page.find("</t", text);
    }
    rows.push_back(cells);
  }
  return rows;
}

// The rows of the terminal view's table: the lines after the rule under its
// headings (the totals after the second rule included), split at spaces.
std::vector<std::vector<std::string>> ViewTableRows(const std::string& view) {
  std::vector<std::vector<std::string>> rows;
  int rules = 0;
  for (const std::string& line : SplitLines(view)) {
    if (line.find("-=-=-=") != std::string::npos) {
      ++rules;
      continue;
    }
    if (rules == 0) continue;
    std::vector<std::string> cells;
    for (size_t at = line.find_first_not_of(' '); at != std::string::npos;
         at = line.find_first_not_of(' ', at)) {
      const size_t end = line.find(' ', at);
      cells.push_back(line.substr(at, end - at));
      at = end;
    }
    rows.push_back(cells);
  }
  return rows;
}

class NamePagesRunTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FixedClock::Library().empty())
        << "libfaketime is missing: run scripts/install-deps";
  }
};

TEST_F(NamePagesRunTest, ANightlyRunWritesAPageForEveryNameAndThePageLinksEachOfThem) {
  const FixedClock clock("2026-12-15 00:06:00");
  TempDir dir;
  CopySampleBoard(dir);
  // A past for the history: the day of history-day/ backed up 9 and 16 days ago.
  for (const char* day : {"2026/12/5", "2026/11/28"}) {
    const fs::path day_dir = dir / (std::string("hostlogs/") + day);
    fs::create_directories(day_dir);
    for (const auto& log : fs::directory_iterator(dir / "history-day")) {
      fs::copy(log.path(), day_dir / log.path().filename());
    }
  }
  ASSERT_EQ(RunHubtally(dir.path(), {"history", "import"}).exit_status, 0);
  RunResult run = RunHubtally(dir.path(), kNightlyRunOfPages);
  ASSERT_EQ(run.exit_status, 0) << run.console;
  EXPECT_EQ(run.console, kRunCompleted);

  // A page for each name of the history, and nothing else beside the page.
  const std::string history = dir / "history.db";
  std::set<std::string> expected = {"index.html", "README", "nodes", "echoes"};
  const std::vector<std::string> nodes =
      DistinctNamesIn(history, "SELECT DISTINCT node FROM node_day");
  const std::vector<std::string> echoes =
      DistinctNamesIn(history, "SELECT DISTINCT echo FROM echo_day");
  ASSERT_GE(nodes.size(), 5u);
  ASSERT_GE(echoes.size(), 5u);
  for (const std::string& node : nodes) expected.insert("nodes/" + *PageFileName(node));
  for (const std::string& echo : echoes) expected.insert("echoes/" + *PageFileName(echo));
  EXPECT_EQ(PageEntriesUnder(dir / "www"), expected);

  // Every link of the web page leads to a page, and each page back to it.
  const std::string page = dir.Read("www/index.html");
  size_t links = 0;
  for (size_t at = page.find(" href=\""); at != std::string::npos;
       at = page.find(" href=\"", at + 1)) {
    const std::string href = page.substr(at + 7, page.find('"', at + 7) - at - 7);
    if (href.starts_with("#")) continue;
    ++links;
    ASSERT_TRUE(fs::is_regular_file(dir / ("www/" + href))) << href;
    EXPECT_NE(TempDir::ReadFile(dir / ("www/" + href)).find("<a href=\"../index.html\">"),
              std::string::npos)
        << href;
  }
  // Each echo and node row of the report (the page's rows less the totals
  // and the 0:0/0 line, which the history does not hold), at least.
  EXPECT_GE(links, 9u + 10u);

  // A node's page and its terminal view hold its rows in the history.
  const std::string node = "1:3641/1";
  const std::vector<std::vector<std::string>> rows = NodeRowsInHistory(history, node);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(PageTableRows(dir.Read("www/nodes/" + *PageFileName(node))), rows);
  RunResult show = RunHubtally(dir.path(), {"history", "show", "node", node});
  EXPECT_EQ(show.exit_status, 0) << show.console;
  std::vector<std::vector<std::string>> shown = ViewTableRows(show.console);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back()[0], "Totals:");
  shown.pop_back();
  EXPECT_EQ(shown, rows);
  EXPECT_NE(show.console.find(" Days with traffic  3 of the 3 days recorded\n"), std::string::npos)
      << show.console;
  // Eight days: the two oldest are left out; an echo's name in either case.
  show = RunHubtally(dir.path(), {"history", "show", "echo", "night_owls", "D8"});
  EXPECT_EQ(show.exit_status, 0) << show.console;
  EXPECT_TRUE(
      show.console.starts_with(" Echo NIGHT_OWLS\n"
                               " The day history from 2026-12-07 to 2026-12-14 (8 days)\n"))
      << show.console;
  EXPECT_EQ(ViewTableRows(show.console).size(), 2u) << show.console;

  // A name the history never held.
  RunResult unknown = RunHubtally(dir.path(), {"history", "show", "node", "9:9/9\x1B[2J"});
  EXPECT_EQ(unknown.exit_status, 1);
  EXPECT_EQ(unknown.console, "No node 9:9/9?[2J in the day history\n");
  EXPECT_NE(dir.Read("logs/hubtally.log").find(" ERROR: No node 9:9/9?[2J in the day history\n"),
            std::string::npos);
  EXPECT_FALSE(dir.Exists("hubtally.log"));  // moved as after every normal end

  // Standard output that cannot take the view.
  RunResult full =
      RunHubtallyWithOutputTo(dir.path(), {"history", "show", "node", node}, "/dev/full");
  EXPECT_EQ(full.exit_status, 1);
  EXPECT_EQ(full.console, "Could not write to standard output: No space left on device\n");
}

TEST_F(NamePagesRunTest, WithoutHistoryThereAreNoPagesAndTheViewIsRefused) {
  const FixedClock clock("2026-12-15 00:06:00");
  TempDir dir;
  CopySampleBoard(dir);
  std::string ini = dir.Read("qvx.ini");
  ini.erase(ini.find("History=history.db\n"), 19);
  dir.Write("qvx.ini", ini);
  ASSERT_EQ(RunHubtally(dir.path(), kNightlyRunOfPages).exit_status, 0);
  EXPECT_EQ(PageEntriesUnder(dir / "www"), (std::set<std::string>{"index.html", "README"}));
  EXPECT_EQ(dir.Read("www/index.html").find("href=\"nodes/"), std::string::npos);
  RunResult show = RunHubtally(dir.path(), {"history", "show", "node", "1:3641/1"});
  EXPECT_EQ(show.exit_status, 1);
  EXPECT_EQ(show.console, "No day history: qvx.ini sets no History=\n");

  // A history that is not there is named, and not made.
  dir.Write("qvx.ini", ini + "History=history.db\n");
  show = RunHubtally(dir.path(), {"history", "show", "echo", "GENERAL"});
  EXPECT_EQ(show.exit_status, 1);
  EXPECT_TRUE(show.console.starts_with("History database history.db cannot be opened"))
      << show.console;
  EXPECT_FALSE(dir.Exists("history.db"));
}

TEST_F(NamePagesRunTest, NamesOfEveryByteValueStayInTheirFoldersAndGoWhenTheirDaysAreOver) {
  const FixedClock clock("2026-12-15 00:06:00");
  TempDir dir;
  dir.Write("qvx.ini", "BBS=Hostile\nHistory=history.db\nWebPage=www/index.html\n");
  dir.Write("mutil.log", "");
  fs::create_directories(dir / "www");
  std::set<std::string> names;
  for (int b = 0; b < 256; ++b) {
    names.insert(std::string(1, static_cast<char>(b)));
    names.insert("x" + std::string(1, static_cast<char>(b)) + "X");
  }
  for (const char* name : {"CON", "con", "..", "-2D", "../../ESCAPED", "NUL", "COM1"}) {
    names.emplace(name);
  }
  {
    HistoryStore store(dir / "history.db", std::chrono::milliseconds(0));
    std::vector<EchoTally> echoes;
    std::vector<NodeTally> nodes;
    for (const std::string& name : names) {
      echoes.push_back({name, "net", 1, 0, 0});
      nodes.push_back({name, 1, 0, 0, 0, 0});
    }
    const CalendarDay day = *CalendarDay::FromDate(2026, 12, 13);
    store.Record(day, std::span<const EchoTally>(echoes));
    store.Record(day, std::span<const NodeTally>(nodes));
  }
  dir.Write("www/echoes/README", "the sysop's");
  RunResult run = RunHubtally(dir.path(), {"E1"});
  ASSERT_EQ(run.exit_status, 0) << run.console;

  // Nothing outside the two folders but the page; a file for each name,
  // distinct even where letter case is not.
  std::set<std::string> outside;
  for (const std::string& entry : PageEntriesUnder(dir / "www")) {
    if (!entry.starts_with("nodes/") && !entry.starts_with("echoes/")) outside.insert(entry);
  }
  EXPECT_EQ(outside, (std::set<std::string>{"index.html", "nodes", "echoes"}));
  for (const char* folder : {"nodes", "echoes"}) {
    std::set<std::string> files, folded;
    for (const auto& e : fs::directory_iterator(dir / (std::string("www/") + folder))) {
      const std::string file = e.path().filename();
      if (file == "README") continue;
      EXPECT_TRUE(e.is_regular_file()) << file;
      EXPECT_TRUE(IsPageFileName(file)) << file;
      std::string lower = file;
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      EXPECT_TRUE(folded.insert(lower).second) << file;
      files.insert(file);
    }
    EXPECT_EQ(files.size(), names.size()) << folder;
  }

  // A hundred days on, every one of those names has left the 90 days.
  clock.Set("2027-03-25 00:06:00");
  ASSERT_EQ(RunHubtally(dir.path(), {"E1"}).exit_status, 0);
  EXPECT_EQ(PageEntriesUnder(dir / "www"),
            (std::set<std::string>{"index.html", "nodes", "echoes", "echoes/README"}));
}

TEST_F(NamePagesRunTest, AFolderThatCannotHoldPagesIsAnOutputProblemAndTheRunGoesOn) {
  const FixedClock clock("2026-12-15 00:06:00");
  struct Case {
    const char* what;
    std::string web_page;  // WebPage= of qvx.ini
    std::function<void(const TempDir&)> fault;
    std::string console;
  } cases[] = {
      {"nodes is a file", "www/index.html", [](const TempDir& d) { d.Write("www/nodes", "x"); },
       "Could not write the node pages www/nodes/: Not a directory\n"},
      // The page's own write fails, and says so once: no folder is made.
      {"the page's directory is missing", "gone/index.html", [](const TempDir&) {},
       "Could not write the web page gone/index.html: File not found\n"},
      {"the page's name is a directory", "www", [](const TempDir&) {},
       "Could not write the web page www: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    CopySampleBoard(dir);
    std::string ini = dir.Read("qvx.ini");
    ini.replace(ini.find("WebPage=www/index.html"), 22, "WebPage=" + c.web_page);
    dir.Write("qvx.ini", ini);
    c.fault(dir);
    RunResult run = RunHubtally(dir.path(), kNightlyRunOfPages);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.console, c.console);
    EXPECT_TRUE(dir.Exists("hostlogs/2026/12/14/mutil.log"));  // the L mode ran
    if (c.web_page != "www/index.html") {
      for (const std::string& entry : PageEntriesUnder(dir.path())) {
        EXPECT_FALSE(entry.ends_with("nodes") || entry.ends_with("echoes")) << entry;
      }
      continue;
    }
    // The echo pages are there and linked; no node is.
    const std::string page = dir.Read("www/index.html");
    EXPECT_NE(page.find("<a href=\"echoes/NIGHT_OWLS.html\">"), std::string::npos);
    EXPECT_EQ(page.find("<a href=\"nodes/"), std::string::npos);
    EXPECT_EQ(dir.Read("www/nodes"), "x");
    EXPECT_TRUE(dir.Exists("www/echoes/NIGHT_OWLS.html"));
    EXPECT_NE(dir.Read("logs/hubtally.log").find(" ERROR: " + c.console), std::string::npos);
  }
}

TEST(NameViewTest, EveryLineOfTheViewFitsOnTheBusyHubBoard) {
  TempDir dir;
  MakeHistoryBoard(dir);
  MoveLogsToDay(dir, "2026/12/14");
  ASSERT_EQ(RunHubtally(dir.path(), {"history", "import"}).exit_status, 0);
  const std::string history = dir / "history.db";
  // The busiest, the longest names, and some between, of each kind; the
  // days from the one day recorded to ten years.
  std::vector<std::vector<std::string>> commands;
  for (const std::string& node : DistinctNamesIn(
           history,
           "SELECT node FROM node_day ORDER BY bytes_in + bytes_out DESC, length(node) DESC "
           "LIMIT 4")) {
    commands.push_back({"history", "show", "node", node, "D3660"});
  }
  for (const std::string& echo : DistinctNamesIn(
           history,
           "SELECT echo FROM echo_day ORDER BY length(echo) DESC, imported DESC LIMIT 4")) {
    commands.push_back({"history", "show", "echo", echo, "D3660"});
  }
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[3]);
    RunResult show = RunHubtally(dir.path(), command);
    EXPECT_EQ(show.exit_status, 0) << show.console;
    for (const std::string& line : SplitLines(show.console)) EXPECT_LE(line.size(), 78u) << line;
    EXPECT_EQ(ViewTableRows(show.console).size(), 2u);  // the day and the totals
  }
}

}  // namespace
}  // namespace hubtally
