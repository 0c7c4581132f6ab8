/*
 * Builds whole pages from small hand-made reports and searches the HTML for exact pieces, for
 * their absence and for their order. Helpers supply the sample reports, pick the row headings out
 * of one table and strip the links to node and echo pages. WebPageInput is filled by position, so
 * the nulls in a call stand for echoes, nodes, mailers, addresses, history, links and needs_a_look
 * in that order, and trailing ones may be left out. Reports are named variables because the input
 * holds only pointers to them.
 */
#include "publish/web_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/utf8.h"
#include "support/node_row.h"

namespace hubtally {
namespace {

const PageTexts kPage{"Linden Creek BBS", {"2.0.0.0", "Linux/64"}};

// The totals are not the sums of the two rows (8 and 3 make 11, not 43), so a page that added up
// its rows instead of showing the given totals would fail.
EchoReport Echoes() {
  EchoReport r;
  r.date = "Dec 11";
  r.sorts.by_incoming = true;
  r.rows = {{"NIGHT_OWLS", "fidonet", 8, 37, 3}, {"CDN_RETRO", "cinderne", 3, 3, 1}};
  r.totals = {43, 124, 11};
  return r;
}

// Here the totals do add up: 1,050,999 and 2,683,970 bytes make 3,734,969. The date differs from
// the echo report's, which shows whose date the heading takes.
NodeReport Nodes() {
  NodeReport r;
  r.date = "Dec 12";
  r.rows.push_back(NodeRow("1:3641/1", "fidonet", 18, 20, 13, 1050999, 66927));
  r.rows.push_back(NodeRow("999:999/999", "QWKNet", 9, 20, 13, 2683970, 66927));
  r.totals = {"", 27, 40, 26, 3734969, 133854};
  return r;
}

MailerReport Mailers() { return {"Dec 11", {{"Tidewire/0.9.7", 4}, {"Skerry/3.02", 2}}}; }
AddressReport Addresses() { return {"Dec 11", {{1, 3641, 1, "fidonet", 4, 1}}}; }

// The texts of the cells that head the rows of the table `id`, in order.
std::vector<std::string> RowHeads(const std::string& page, const std::string& id) {
  // Cutting out the one table first keeps the rows of other tables from being picked up. If the
  // table is missing, substr throws and the test fails.
  size_t start = page.find("<table id=\"" + id + "\">");
  size_t end = page.find("</table>", start);
  std::string table = page.substr(start, end - start);
  std::vector<std::string> heads;
  // The search text stops before the end of the tag, so that headings with a class, such as those
  // of numbers, are found too.
  for (size_t at = table.find("<th scope=\"row\""); at != std::string::npos;
       at = table.find("<th scope=\"row\"", at + 1)) {
    // Skips whatever attributes the tag has; the result is the cell's inner HTML, still escaped
    // and with a link if it has one.
    const size_t text = table.find('>', at) + 1;
    heads.push_back(table.substr(text, table.find("</th>", text) - text));
  }
  return heads;
}

TEST(WebPageTest, TheReportsAsTablesInTheirOrderWithTheirNumbers) {
  const EchoReport echo = Echoes();
  const NodeReport nodes = Nodes();
  const MailerReport mailers = Mailers();
  const AddressReport addresses = Addresses();
  // No history is given, so the last checks of this test expect neither a problems nor a days
  // section.
  const std::string page = WebPage({kPage, &echo, &nodes, &mailers, &addresses});

  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_NE(page.find("<title>Linden Creek BBS: mail statistics</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Linden Creek BBS</h1>"), std::string::npos);
  // The heading's date comes from the echo report, the first in order, although the nodes are of
  // Dec 12.
  EXPECT_NE(page.find("Mail statistics of Dec 11, from QVX OrvaneBBS Multi Tool 2.0.0.0"),
            std::string::npos);
  EXPECT_EQ(RowHeads(page, "echo-table"),
            (std::vector<std::string>{"NIGHT_OWLS", "CDN_RETRO", "System Totals"}));
  EXPECT_EQ(RowHeads(page, "node-table"),
            (std::vector<std::string>{"1:3641/1", "999:999/999", "Totals"}));
  EXPECT_EQ(RowHeads(page, "mailer-table"),
            (std::vector<std::string>{"Tidewire/0.9.7", "Skerry/3.02"}));
  // A whole row is matched, so neither the order of its cells nor their classes can change
  // unnoticed.
  EXPECT_NE(page.find("<tr><th scope=\"row\">NIGHT_OWLS</th><td>fidonet</td><td class=\"n\">8</td>"
                      "<td class=\"n\">37</td><td class=\"n\">3</td></tr>"),
            std::string::npos);
  // Byte counts grouped as in the report.
  EXPECT_NE(page.find("<td class=\"n\">1,050,999</td><td class=\"n\">66,927</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><th scope=\"row\" class=\"n\">1</th><td class=\"n\">3641</td>"
                      "<td class=\"n\">1</td><td>fidonet</td><td class=\"n\">4</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<p class=\"meta\">Dec 11, sorted by incoming messages</p>"),
            std::string::npos);
  EXPECT_NE(page.find("<p class=\"meta\">Dec 12</p>"), std::string::npos);
  // Sections in the reports' order, each in the navigation, each with a
  // chart where it has one.
  size_t at = 0;
  // Each section must start after the one before it, so the list here has to be in page order.
  for (const char* id : {"echomail", "nodes", "mailers", "networks"}) {
    EXPECT_NE(page.find("<li><a href=\"#" + std::string(id) + "\">"), std::string::npos) << id;
    size_t section = page.find("<section id=\"" + std::string(id) + "\"");
    EXPECT_GT(section, at) << id;
    at = section;
  }
  EXPECT_NE(page.find("aria-labelledby=\"busiest-echoes-title"), std::string::npos);
  EXPECT_NE(page.find("aria-labelledby=\"node-traffic-title"), std::string::npos);
  EXPECT_EQ(page.find("id=\"problems\""), std::string::npos);
  EXPECT_EQ(page.find("id=\"days\""), std::string::npos);
}

// Where a count of the tally files wrapped at 32 bits, the .rpt prints the
// wrapped value and the page what was counted, in the same rows and order.
TEST(WebPageTest, TheTablesShowTrueCountsWhereTheReportsWrap) {
  // Each wrap adds 2^32 = 4,294,967,296 to the stored value: 37 exported with one wrap becomes
  // 4294967333, and the total of 124 becomes 4294967420.
  EchoReport echo = Echoes();
  echo.rows[0].wraps.exported = 1;
  echo.totals.wraps.exported = 1;
  NodeReport nodes = Nodes();
  // The total gets the same 25 wraps by hand, because the page shows the totals it is given.
  nodes.rows[0].tally.wraps.bytes_in = 25;
  nodes.totals.wraps.bytes_in = 25;
  // A stored value can be negative: -2 with one wrap is 4,294,967,294.
  nodes.rows[1].tally.bytes_out = -2;
  nodes.rows[1].tally.wraps.bytes_out = 1;
  MailerReport mailers = Mailers();
  mailers.rows[1].wraps = 1;
  AddressReport addresses = Addresses();
  // Two wraps: 4 + 2 * 4,294,967,296 is 8589934596. Message counts like this one carry no
  // separators, unlike bytes.
  addresses.rows[0].wraps = 2;
  const std::string page = WebPage({kPage, &echo, &nodes, &mailers, &addresses});

  // The first node now has by far the larger byte count, yet the rows keep the report's order.
  EXPECT_EQ(RowHeads(page, "node-table"),
            (std::vector<std::string>{"1:3641/1", "999:999/999", "Totals"}));
  EXPECT_NE(page.find("<th scope=\"row\">NIGHT_OWLS</th><td>fidonet</td><td class=\"n\">8</td>"
                      "<td class=\"n\">4294967333</td><td class=\"n\">3</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find(">System Totals</th><td></td><td class=\"n\">43</td>"
                      "<td class=\"n\">4294967420</td>"),
            std::string::npos);
  // 25 × 2^32 + 1,050,999: bytes grouped however many digits they have.
  EXPECT_NE(page.find("<td class=\"n\">107,375,233,399</td><td class=\"n\">66,927</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"n\">2,683,970</td><td class=\"n\">4,294,967,294</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find(">Totals</th><td></td><td class=\"n\">27</td><td class=\"n\">40</td>"
                      "<td class=\"n\">26</td><td class=\"n\">107,377,917,369</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">Skerry/3.02</th><td class=\"n\">4294967298</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>fidonet</td><td class=\"n\">8589934596</td></tr>"), std::string::npos);
}

// A mode that did not run may leave neither a section nor a link in the navigation.
TEST(WebPageTest, OnlyTheModesThatRanHaveASection) {
  const MailerReport mailers = Mailers();
  std::string page = WebPage({kPage, nullptr, nullptr, &mailers});
  EXPECT_NE(page.find("<section id=\"mailers\""), std::string::npos);
  for (const char* id : {"echomail", "nodes", "networks"}) {
    EXPECT_EQ(page.find("id=\"" + std::string(id) + "\""), std::string::npos) << id;
    EXPECT_EQ(page.find("href=\"#" + std::string(id) + "\""), std::string::npos) << id;
  }
  EXPECT_EQ(page.find("This run made no report."), std::string::npos);

  // With no board name and no report, the title loses its prefix, the heading falls back to a
  // fixed text and the line below it gives no date.
  page = WebPage({{"", kPage.program}});
  EXPECT_NE(page.find("<p>This run made no report.</p>"), std::string::npos);
  EXPECT_NE(page.find("<title>mail statistics</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Mail statistics</h1>"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"meta\">Mail statistics, from "), std::string::npos);
}

TEST(WebPageTest, TheHistorysProblemsComeFirstAndItsDaysAsCharts) {
  PageHistory history;
  // Mail counts are ten times the day and connections the day itself, so the titles tell the two
  // charts apart: 310 and 31 for the last day.
  for (int64_t i = 1; i <= 31; ++i) {
    history.days.push_back({"2026-12-" + std::to_string(i), i * 10, i});
  }
  // The second link has no last day, which the page words as "never".
  history.silent_links = {{"1:3641/70", "2026-11-20"}, {"2:2470/9", ""}};
  history.quiet_echoes = {{"<GARDEN_SHED>", "2026-11-30"}};
  const EchoReport echo = Echoes();
  std::string page = WebPage({kPage, &echo, nullptr, nullptr, nullptr, &history});

  const size_t problems = page.find("<section id=\"problems\" class=\"alerts\"");
  const size_t days = page.find("<section id=\"days\"");
  ASSERT_NE(problems, std::string::npos);
  // Positions in the string stand for the order on the page: problems, then days, then the
  // reports.
  EXPECT_LT(problems, days);
  EXPECT_LT(days, page.find("<section id=\"echomail\""));
  EXPECT_NE(page.find("<li><strong>1:3641/70</strong>, last connected 2026-11-20</li>"),
            std::string::npos);
  EXPECT_NE(page.find("<li><strong>2:2470/9</strong>, last connected never</li>"),
            std::string::npos);
  EXPECT_NE(page.find("<li><strong>&lt;GARDEN_SHED&gt;</strong>, last mail 2026-11-30</li>"),
            std::string::npos);
  // 30 days on each chart: the first of the 31 is left out.
  EXPECT_NE(page.find("<title>2026-12-31: 310</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>2026-12-31: 31</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>2026-12-2: 20</title>"), std::string::npos);
  // The days are not padded, so the colon is needed to keep 2026-12-10 and its like from matching.
  EXPECT_EQ(page.find("<title>2026-12-1: "), std::string::npos);

  // A history with nothing to report says so, and without days it has no
  // charts.
  history = {};
  page = WebPage({kPage, &echo, nullptr, nullptr, nullptr, &history});
  EXPECT_NE(page.find("<p>No silent links and no quiet echoes.</p>"), std::string::npos);
  EXPECT_EQ(page.find("id=\"days\""), std::string::npos);
  // Third-level headings belong to the lists of problems, and empty lists bring none.
  EXPECT_EQ(page.find("<h3>"), std::string::npos);
}

// Goes through the wordings for expected links, first without a history and then with one, and
// ends with the order of the lists within the section.
TEST(WebPageTest, ExpectedLinksNeedALookWithoutAHistoryAndQuietHoursWithOne) {
  const NodeReport nodes = Nodes();
  // Without Link= and a history: no section, as ever.
  NeedsALook nothing;
  const std::string plain = WebPage({kPage, nullptr, &nodes, nullptr, nullptr, nullptr});
  // The pages are compared as a whole, so an object with nothing to say may not change a single
  // byte.
  EXPECT_EQ(WebPage({kPage, nullptr, &nodes, nullptr, nullptr, nullptr, nullptr, &nothing}), plain);
  EXPECT_EQ(plain.find("id=\"problems\""), std::string::npos);

  NeedsALook links;
  links.links_expected = links.connections_known = true;
  // Without a kept history a link that has no last day reads "no connection". The second name is
  // markup, to show that it is escaped.
  links.missing_links = {{"1:3641/99", std::nullopt}, {"<b>x</b>", std::nullopt}};
  std::string page = WebPage({kPage, nullptr, &nodes, nullptr, nullptr, nullptr, nullptr, &links});
  EXPECT_NE(page.find("<li><a href=\"#problems\">Needs a look</a></li>"), std::string::npos);
  EXPECT_NE(page.find("<h3>Expected links not connected</h3>\n<ul>\n"
                      "<li><strong>1:3641/99</strong>, no connection</li>\n"
                      "<li><strong>&lt;b&gt;x&lt;/b&gt;</strong>, no connection</li>\n</ul>\n"),
            std::string::npos);
  EXPECT_EQ(page.find("No silent links"), std::string::npos);  // no history to say so
  EXPECT_EQ(page.find("id=\"hours\""), std::string::npos);

  links.missing_links.clear();
  page = WebPage({kPage, nullptr, &nodes, nullptr, nullptr, nullptr, nullptr, &links});
  EXPECT_NE(page.find("<p>Every expected link connected.</p>"), std::string::npos);
  // The missing list is still empty here; the page must say that there was nothing to check
  // against, not that every link connected.
  links.connections_known = false;
  page = WebPage({kPage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &links});
  EXPECT_NE(page.find("<p>No node tally of the day to check the expected links against.</p>"),
            std::string::npos);

  // With a history: the last day a link connected, or never seen; the
  // quiet hours after the silent links.
  PageHistory history;
  history.silent_links = {{"1:3641/70", "2026-11-20"}};
  NeedsALook found;
  // The kept history is what turns "no connection" into "never seen" for the link without a day.
  found.links_expected = found.connections_known = found.history_kept = true;
  found.missing_links = {{"1:3641/20", CalendarDay::FromText("2026-12-01")},
                         {"1:3641/99", std::nullopt}};
  found.hours_known = true;
  // Hours 2 to 5 with the last one included, so the text ends at 05:59; then 20 busy days out of
  // 25.
  found.quiet_hours = {{2, 5, 20, 25}};
  page = WebPage({kPage, nullptr, &nodes, nullptr, nullptr, &history, nullptr, &found});
  const size_t expected =
      page.find("<li><strong>1:3641/20</strong>, last connected 2026-12-01</li>");
  const size_t silent = page.find("<h3>Silent links</h3>");
  const size_t quiet = page.find(
      "<h3>Quiet hours</h3>\n<ul>\n<li><strong>02:00 to 05:59</strong>, no session; sessions "
      "there on at least 20 of 25 days before</li>\n</ul>\n");
  EXPECT_NE(page.find("<li><strong>1:3641/99</strong>, never seen</li>"), std::string::npos);
  ASSERT_NE(expected, std::string::npos);
  EXPECT_LT(expected, silent);
  // A failed search gives the largest size_t, which would pass the comparison below, so the list's
  // presence is settled first.
  ASSERT_NE(quiet, std::string::npos);
  EXPECT_LT(silent, quiet);
}

// One history serves the heat map and its table, and both are checked against the same days.
TEST(WebPageTest, TheHeatMapHasACellForEachHourOfEachRecordedDayAndItsNumbersAsATable) {
  PageHistory history;
  for (int d = 1; d <= 31; ++d) {
    PageHistory::HourDay& day = history.hour_days.emplace_back();
    // Padded days, so that no day's text is the beginning of another's.
    day.day = std::string("2026-12-") + (d < 10 ? "0" : "") + std::to_string(d);
    day.recorded = d != 20;  // a day whose hours are not recorded
    // Hour 3 has the day's number of answered sessions and one polled, so its sum tells the day.
    // Hour 23 of the last day, with 100, is the busiest cell of all.
    day.answered[3] = d;
    day.polled[3] = 1;
    day.polled[23] = d == 31 ? 100 : 0;
  }
  const std::string page = WebPage({kPage, nullptr, nullptr, nullptr, nullptr, &history});
  const size_t section = page.find("<section id=\"hours\"");
  ASSERT_NE(section, std::string::npos);
  EXPECT_NE(page.find("<li><a href=\"#hours\">Sessions by hour</a></li>"), std::string::npos);
  EXPECT_NE(page.find("aria-labelledby=\"hours-title hours-desc\""), std::string::npos);
  EXPECT_NE(page.find("<title id=\"hours-title\">Sessions by hour</title><desc id=\"hours-desc\">"),
            std::string::npos);

  // The last 30 days: 2026-12-01 is left out, 2026-12-20 has no cells.
  size_t cells = 0;
  for (size_t at = page.find("data-day=\""); at != std::string::npos;
       at = page.find("data-day=\"", at + 1)) {
    ++cells;
  }
  // Of 31 days the oldest falls outside the last 30 and the 20th has no recorded hours, which
  // leaves 29 days of 24 cells.
  EXPECT_EQ(cells, 29u * 24u);
  EXPECT_EQ(page.find("data-day=\"2026-12-01\""), std::string::npos);
  EXPECT_EQ(page.find("data-day=\"2026-12-20\""), std::string::npos);
  // Each cell reads out its numbers; the busiest is drawn fully dark, an
  // empty hour faintly.
  EXPECT_NE(page.find("fill-opacity=\"1.00\" data-day=\"2026-12-31\" data-hour=\"23\" "
                      "data-sessions=\"100\"><title>2026-12-31 23:00 to 23:59: 100 sessions (0 "
                      "answered, 100 polled)</title></rect>"),
            std::string::npos);
  EXPECT_NE(page.find("fill-opacity=\"0.06\" data-day=\"2026-12-02\" data-hour=\"0\" "
                      "data-sessions=\"0\"><title>2026-12-02 00:00 to 00:59: 0 sessions"),
            std::string::npos);
  // Day 2 has 2 answered and 1 polled at hour 3, which makes 3 sessions.
  EXPECT_NE(page.find("data-day=\"2026-12-02\" data-hour=\"3\" data-sessions=\"3\"><title>"
                      "2026-12-02 03:00 to 03:59: 3 sessions (2 answered, 1 polled)</title>"),
            std::string::npos);

  // The table: a row a recorded day, oldest first, a cell an hour.
  const std::vector<std::string> rows = RowHeads(page, "hours-table");
  // The size must hold before the first and last rows are taken, as an empty vector has neither.
  ASSERT_EQ(rows.size(), 29u);
  EXPECT_EQ(rows.front(), "2026-12-02");
  EXPECT_EQ(rows.back(), "2026-12-31");
  // The fourth cell is hour 3: 31 answered and 1 polled make 32.
  EXPECT_NE(page.find("<tr><th scope=\"row\">2026-12-31</th><td class=\"n\">0</td><td "
                      "class=\"n\">0</td><td class=\"n\">0</td><td class=\"n\">32</td>"),
            std::string::npos);

  // No day with its hours recorded: no section.
  for (PageHistory::HourDay& day : history.hour_days) day.recorded = false;
  // The counts are still in the history; the flags alone decide whether the section appears.
  EXPECT_EQ(WebPage({kPage, nullptr, nullptr, nullptr, nullptr, &history}).find("id=\"hours\""),
            std::string::npos);
}

// Puts markup and bytes that are not UTF-8 into names, dates and day labels, then checks that no
// tag survives, that the whole page decodes and that it refers to nothing outside itself.
TEST(WebPageTest, NamesFromTheLogsAreTextAndThePageLoadsNothing) {
  // The byte 82 cannot begin a character and comes out as U+FFFD, the bytes EF BF BD.
  const PageTexts board{"<b>Evil</b> \x82 BBS", {"2.0.0.0", "Linux/64"}};
  EchoReport echo = Echoes();
  echo.rows[0].echo = "<img src=x onerror=alert(1)>";
  echo.date = "<i>";
  MailerReport mailers = Mailers();
  // Two bad bytes in a row become two replacement characters, one for each byte.
  mailers.rows[0].mailer = "<script>alert(\"x\")</script>\xFF\xFE";
  NodeReport nodes = Nodes();
  nodes.rows[0].network = "</td>&";
  PageHistory history;
  // The same text stands as name and as last day, so both have to be escaped.
  history.silent_links = {{"<script>", "<script>"}};
  history.days = {{"<script>", 1, 1}};
  const std::string page = WebPage({board, &echo, &nodes, &mailers, nullptr, &history});

  // The page has none of these sequences of its own, so a hit could only come from an input.
  for (const char* markup : {"<script", "<img", "<b>", "<i>", "</td>&"}) {
    EXPECT_EQ(page.find(markup), std::string::npos) << markup;
  }
  EXPECT_NE(page.find("<h1>&lt;b&gt;Evil&lt;/b&gt; \xEF\xBF\xBD BBS</h1>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;\xEF\xBF\xBD\xEF\xBF\xBD"),
            std::string::npos);
  // Walks the page character by character. The assertion also ends the loop: a length of 0 would
  // remove nothing and go on forever.
  for (std::string_view rest = page; !rest.empty();) {
    size_t length = Utf8CharLength(rest);
    ASSERT_NE(length, 0u) << "not UTF-8 at byte " << page.size() - rest.size();
    rest.remove_prefix(length);
  }
  // Self-contained: no script, nothing fetched; the page's own policy
  // forbids both.
  for (const char* fetch : {"<link", "src=\"", "url(", "@import", "https:"}) {
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  }
  // The policy is matched in full: everything is refused except inline styles, which the page's
  // own style sheet needs.
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                      "'none'; style-src 'unsafe-inline'\">"),
            std::string::npos);
}

// The page without its links to the node and echo pages: each of their
// "<a href=...>" and "</a>" taken out.
std::string WithoutNameLinks(std::string page) {
  for (const char* start : {"<a href=\"nodes/", "<a href=\"echoes/"}) {
    // The search goes on from the same position, since erasing has moved the following text there.
    for (size_t at = page.find(start); at != std::string::npos; at = page.find(start, at)) {
      page.erase(at, page.find('>', at) + 1 - at);
      // Links do not nest, so the first closing tag after the erased one is its partner; 4 is its
      // length. Navigation links start with "#" and are left alone.
      page.erase(page.find("</a>", at), 4);
    }
  }
  return page;
}

TEST(WebPageTest, EachNodeAndEchoWithAPageLinksToItAndNothingElseChanges) {
  const EchoReport echo = Echoes();
  NodeReport nodes = Nodes();
  // The link is looked up by this name, not by the text in the table: the second node is shown as
  // 999:999/999 but leads to the page of DoveNet.
  nodes.rows[0].name = "1:3641/1";
  nodes.rows[1].name = "DoveNet";  // a QWK network, listed as 999:999/999
  PageHistory history;
  history.silent_links = {{"1:3641/1", "2026-11-20"}, {"9:9/9", "2026-11-21"}};
  history.quiet_echoes = {{"<GONE>", "2026-11-30"}};
  PageLinks links;
  // The last node has a page but appears nowhere in this input, so it adds no link.
  links.nodes = {"1:3641/1", "DoveNet", "2:2/2"};
  links.echoes = {"NIGHT_OWLS", "<GONE>"};
  const std::string linked = WebPage({kPage, &echo, &nodes, nullptr, nullptr, &history, &links});
  const std::string plain = WebPage({kPage, &echo, &nodes, nullptr, nullptr, &history});

  // In the file names, digits, capitals and the underscore stay, and the other characters here
  // become a hyphen and their hex code: ":" is -3A, "/" is -2F and the "o" of DoveNet is -6F.
  for (const char* link :
       {"<th scope=\"row\"><a href=\"echoes/NIGHT_OWLS.html\">NIGHT_OWLS</a></th>",
        "<th scope=\"row\"><a href=\"nodes/1-3A3641-2F1.html\">1:3641/1</a></th>",
        "<th scope=\"row\"><a href=\"nodes/D-6F-76-65N-65-74.html\">999:999/999</a></th>",
        "<li><strong><a href=\"nodes/1-3A3641-2F1.html\">1:3641/1</a></strong>",
        "<li><strong><a href=\"echoes/-3CGONE-3E.html\">&lt;GONE&gt;</a></strong>"}) {
    EXPECT_NE(linked.find(link), std::string::npos) << link;
  }
  // Five links: the names without a page (CDN_RETRO, 9:9/9) and the totals have none.
  size_t count = 0;
  for (size_t at = linked.find("<a href=\"echoes/"); at != std::string::npos;
       at = linked.find("<a href=\"echoes/", at + 1)) {
    ++count;
  }
  for (size_t at = linked.find("<a href=\"nodes/"); at != std::string::npos;
       at = linked.find("<a href=\"nodes/", at + 1)) {
    ++count;
  }
  // Two echo links, NIGHT_OWLS and <GONE>, and three node links, as 1:3641/1 stands both in the
  // table and among the silent links.
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(plain.find("<a href=\"echoes/"), std::string::npos);
  EXPECT_EQ(plain.find("<a href=\"nodes/"), std::string::npos);
  // With the links taken out the two pages must be equal byte for byte, which proves that the
  // links are the only difference.
  EXPECT_EQ(WithoutNameLinks(linked), plain);
}

}  // namespace
}  // namespace hubtally
