/*
 * Tests the trends report against a real history database in a temporary directory. The fixture
 * records tallies for chosen days, then makes the report for a window ending on a fixed last day.
 * Some tests check the spans, lists and sums in the report's data, others the page as written to a
 * file. Most make the report in one call; one reads the past first, records the last day and then
 * finishes the report, and expects the same page.
 */
#include "report/trends_report.h"

#include <gtest/gtest.h>

#include <regex>
#include <span>
#include <sstream>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

using std::chrono::milliseconds;

// The result is dereferenced unchecked, so the date must exist in the calendar.
CalendarDay Day(int32_t year, int32_t month, int32_t day) {
  return *CalendarDay::FromDate(year, month, day);
}

// A small hand-made history around a year end: the window is the 7 days
// ending 2027-01-02, the window before ends 2026-12-26, and the look-back
// runs from 2026-11-29.
class TrendsReportTest : public testing::Test {
 protected:
  TrendsReportTest() : store_(dir_ / "history.db", milliseconds(0)) {}

  // The element type of the span picks which kind of tally is recorded. An empty list still marks
  // the day as recorded for that kind, which the tests of empty sections rely on.
  void Nodes(CalendarDay day, std::vector<NodeTally> nodes) {
    store_.Record(day, std::span(nodes));
  }
  void Echoes(CalendarDay day, std::vector<EchoTally> echoes) {
    store_.Record(day, std::span(echoes));
  }
  void Mailers(CalendarDay day, std::vector<MailerTally> mailers) {
    store_.Record(day, std::span(mailers));
  }
  void Addresses(CalendarDay day, std::vector<AddressTally> addresses) {
    store_.Record(day, std::span(addresses));
  }

  // Reads the history as it stands at the call, so a test records its days first.
  TrendsReport Make(int32_t days = 7) { return MakeTrendsReport(store_, kLast, days); }

  // Two days into January, so that a week's window crosses the year end.
  const CalendarDay kLast = Day(2027, 1, 2);
  // Declared before the store: the directory must exist when the database is opened in it, and
  // must outlive the store when the members are destroyed in reverse order.
  TempDir dir_;
  HistoryStore store_;
};

TEST_F(TrendsReportTest, SpansCrossTheYearEndAndOutOfRangeWindowsTakeTheDefault) {
  TrendSpans spans = SpansEndingOn(kLast, 7);
  EXPECT_EQ(spans.window.first.Text(), "2026-12-27");
  EXPECT_EQ(spans.before.first.Text(), "2026-12-20");
  EXPECT_EQ(spans.before.last.Text(), "2026-12-26");
  // The look-back counts 28 days back from the day before the window: 2026-12-26 less 27 days is
  // 2026-11-29.
  EXPECT_EQ(spans.look_back.first.Text(), "2026-11-29");
  EXPECT_EQ(spans.look_back.last.Text(), "2026-12-26");
  // Zero, a negative number and one day past the limit all fall back to 7 days, so the window
  // starts where it does above.
  for (int32_t days : {0, -3, kLongestTrendDays + 1}) {
    EXPECT_EQ(SpansEndingOn(kLast, days).window.first.Text(), "2026-12-27") << days;
  }
  // A one-day window is the last day itself, and the stretches before it end on the day before.
  EXPECT_EQ(SpansEndingOn(kLast, 1).window.first.Text(), "2027-01-02");
  EXPECT_EQ(SpansEndingOn(kLast, 1).look_back.last.Text(), "2027-01-01");
}

TEST_F(TrendsReportTest, ALinkHeardInTheLookBackAndNotInTheWindowIsSilentWithItsLastDay) {
  Nodes(Day(2026, 11, 28), {{"1:1/1", 5}});  // before the look-back: not counted
  // The first day of the look-back, which must count. All three links connect here, so each is a
  // candidate for silence.
  Nodes(Day(2026, 11, 29), {{"1:1/2", 2}, {"1:1/3", 1}, {"1:1/4", 1}});
  Nodes(Day(2026, 12, 26), {{"1:1/2", 1}, {"1:1/4", 0, 3}});  // 1:1/4: messages, no connection
  // 1:1/1 has a message but no connection here. It is not listed as silent either, because its
  // only connection came before the look-back.
  Nodes(Day(2026, 12, 31), {{"1:1/3", 1}, {"1:1/1", 0, 1}});  // 1:1/3 is still heard
  TrendsReport report = Make();
  ASSERT_EQ(report.silent_links.size(), 2u);
  EXPECT_EQ(report.silent_links[0].name, "1:1/2");
  EXPECT_EQ(report.silent_links[0].last_day.Text(), "2026-12-26");
  // Connections over the whole look-back: 2 on 2026-11-29 and 1 on 2026-12-26.
  EXPECT_EQ(report.silent_links[0].before, 3);
  EXPECT_EQ(report.silent_links[1].name, "1:1/4");
  // The day of the last connection, not of the last tally: on 2026-12-26 this link had messages
  // but 0 connections.
  EXPECT_EQ(report.silent_links[1].last_day.Text(), "2026-11-29");
  // Of the days recorded, only 2026-12-31 falls in the window.
  EXPECT_EQ(report.window.node_days, 1);
}

TEST_F(TrendsReportTest, AnEchoWithTrafficInTheLookBackAndNoneInTheWindowIsQuiet) {
  // Traffic is the first two counts, so QUIET has 3 + 1 = 4. DUPES_ONLY has only the third count,
  // which is no traffic, so it was never heard and cannot go quiet.
  Echoes(Day(2026, 12, 1), {{"QUIET", "fidonet", 3, 1, 0},
                            {"ALIVE", "fidonet", 1, 0, 0},
                            {"DUPES_ONLY", "fidonet", 0, 0, 4}});
  // ALIVE needs just one message in either direction to stay off the list. QUIET has a row in the
  // window too, but with only the third count, so it is still quiet.
  Echoes(Day(2027, 1, 1), {{"ALIVE", "fidonet", 0, 1, 0}, {"QUIET", "othernet", 0, 0, 2}});
  TrendsReport report = Make();
  ASSERT_EQ(report.quiet_echoes.size(), 1u);
  EXPECT_EQ(report.quiet_echoes[0].name, "QUIET");
  // The network comes from the look-back's traffic, not from the later row under othernet.
  EXPECT_EQ(report.quiet_echoes[0].network, "fidonet");
  EXPECT_EQ(report.quiet_echoes[0].last_day.Text(), "2026-12-01");
  EXPECT_EQ(report.quiet_echoes[0].before, 4);
}

TEST_F(TrendsReportTest, NamesFirstRecordedInTheWindowAreNew) {
  // What is recorded on this day is known long before the window, even before the look-back, and
  // so must not be listed as new.
  Nodes(Day(2026, 10, 1), {{"1:1/1", 1}});
  Mailers(Day(2026, 10, 1), {{"binkd", 1}});
  Addresses(Day(2026, 10, 1), {{1, 1, 1, "fidonet", 1}});
  Nodes(Day(2027, 1, 2), {{"1:1/1", 1}, {"2:2/2", 1}});
  // Recorded after a later day on purpose: the order of the list must follow the days, not the
  // order of recording.
  Nodes(Day(2026, 12, 27), {{"3:3/3", 1}});
  Nodes(Day(2027, 1, 3), {{"4:4/4", 1}, {"3:3/3", 1}});  // after the window: not new in it
  Mailers(Day(2026, 12, 30), {{"binkd", 1}, {"Skerry/3", 1}});
  Addresses(Day(2026, 12, 30), {{1, 1, 1, "fidonet", 1}, {5, 5, 5, "newnet", 2}});
  TrendsReport report = Make();
  ASSERT_EQ(report.new_nodes.size(), 2u);
  // First seen on 2026-12-27, so it comes ahead of 2:2/2, first seen on the last day.
  EXPECT_EQ(report.new_nodes[0].name, "3:3/3");
  EXPECT_EQ(report.new_nodes[0].first_day.Text(), "2026-12-27");
  EXPECT_EQ(report.new_nodes[1].name, "2:2/2");
  ASSERT_EQ(report.new_mailers.size(), 1u);
  EXPECT_EQ(report.new_mailers[0].name, "Skerry/3");
  ASSERT_EQ(report.new_networks.size(), 1u);
  // New networks are found through the address tallies; fidonet is left out because an address of
  // it was recorded in October.
  EXPECT_EQ(report.new_networks[0].name, "newnet");
  EXPECT_TRUE(report.any_day_before_window);
}

TEST_F(TrendsReportTest, TrafficComparesTheWindowWithTheOneBeforeAcrossMissingDays) {
  // The first day of the window before. A has 1 + 1 messages here and 1 more on 2026-12-26, the
  // last day of that window, which makes the 3 expected below.
  Echoes(Day(2026, 12, 20), {{"A", "n", 1, 1, 0}, {"B", "n", 10, 0, 0}});
  Echoes(Day(2026, 12, 26), {{"A", "n", 1, 0, 0}});
  // A has 2 + 3 = 5. C counts 1, as its third count of 5 is not traffic.
  Echoes(Day(2027, 1, 2), {{"A", "n", 2, 3, 0}, {"C", "n", 0, 1, 5}});
  // One day too early for the window before, so 9:9/9 gets no traffic row; the day still lies in
  // the look-back and counts there.
  Nodes(Day(2026, 12, 19), {{"9:9/9", 50, 0, 0, 100, 100}});  // before both windows
  Nodes(Day(2026, 12, 20), {{"1:1/1", 2, 0, 0, 1000, 24}});
  // 2:2/2 moves no bytes but connects 4 times against 1, and connections rank first.
  Nodes(Day(2026, 12, 28), {{"1:1/1", 1, 0, 0, 5, 5}, {"2:2/2", 4, 0, 0, 0, 0}});
  TrendsReport report = Make();
  ASSERT_EQ(report.echo_traffic.size(), 3u);
  EXPECT_EQ(report.echo_traffic[0].name, "A");
  EXPECT_EQ(report.echo_traffic[0].now, 5);
  EXPECT_EQ(report.echo_traffic[0].before, 3);
  EXPECT_EQ(report.echo_traffic[1].name, "C");
  EXPECT_EQ(report.echo_traffic[1].now, 1);
  EXPECT_EQ(report.echo_traffic[1].before, 0);  // none before the window
  // Last in spite of its 10 messages before, because the window's own traffic decides first.
  EXPECT_EQ(report.echo_traffic[2].name, "B");
  EXPECT_EQ(report.echo_traffic[2].now, 0);
  EXPECT_EQ(report.echo_traffic[2].before, 10);
  ASSERT_EQ(report.node_traffic.size(), 2u);
  EXPECT_EQ(report.node_traffic[0].node, "2:2/2");
  EXPECT_EQ(report.node_traffic[1].node, "1:1/1");
  EXPECT_EQ(report.node_traffic[1].bytes_now, 10);
  // Bytes in and out together: 1000 + 24.
  EXPECT_EQ(report.node_traffic[1].bytes_before, 1024);
  EXPECT_EQ(report.window.echo_days, 1);
  EXPECT_EQ(report.before.echo_days, 2);
  // 2026-12-19 and 2026-12-20; the node tallies of 2026-12-28 belong to the window.
  EXPECT_EQ(report.look_back.node_days, 2);
}

// Equal traffic in the window: the busier before comes first.
TEST_F(TrendsReportTest, TrafficTiedInTheWindowComesInTheOrderOfTheWindowBefore) {
  Echoes(Day(2026, 12, 20), {{"QUIETER", "n", 1, 0, 0}, {"BUSIER", "n", 9, 0, 0}});
  Echoes(kLast, {{"QUIETER", "n", 5, 0, 0}, {"BUSIER", "n", 5, 0, 0}});
  Nodes(Day(2026, 12, 20), {{"1:1/1", 1, 0, 0, 10, 0}, {"1:1/2", 1, 0, 0, 90, 0}});
  // Connections tie at 2, so 70 bytes against 50 decide. By name alone 1:1/1 would come first.
  Nodes(kLast, {{"1:1/1", 2, 0, 0, 50, 0}, {"1:1/2", 2, 0, 0, 70, 0}});
  TrendsReport report = Make();
  ASSERT_EQ(report.echo_traffic.size(), 2u);
  // Both have 5 messages in the window; 9 against 1 before it settles the order.
  EXPECT_EQ(report.echo_traffic[0].name, "BUSIER");
  ASSERT_EQ(report.node_traffic.size(), 2u);
  EXPECT_EQ(report.node_traffic[0].node, "1:1/2");  // connections tied: more bytes first
}

TEST_F(TrendsReportTest, TheWholeReportOnASmallHistory) {
  // 1:3641/70 connects on this day only and so turns up as silent with its 3 connections. 1:3641/1
  // is heard again in the window. The day is too early for the window before, so its 3000 bytes
  // are missing from the traffic table.
  Nodes(Day(2026, 12, 1), {{"1:3641/70", 3, 0, 0, 0, 0}, {"1:3641/1", 2, 1, 1, 1000, 2000}});
  Echoes(Day(2026, 12, 1), {{"OLD_ECHO", "fidonet", 2, 0, 0}});
  Mailers(Day(2026, 12, 1), {{"binkd", 1}});
  // This day lies both in the window before and in the look-back, and is counted in the coverage
  // of each.
  Nodes(Day(2026, 12, 25), {{"1:3641/1", 1, 0, 0, 500, 0}});
  Echoes(Day(2026, 12, 25), {{"GENERAL", "fidonet", 4, 0, 1}});
  Nodes(Day(2027, 1, 2), {{"1:3641/1", 2, 0, 0, 1234567, 0}, {"2:5/5", 1, 0, 0, 0, 0}});
  Echoes(Day(2027, 1, 2), {{"GENERAL", "fidonet", 5, 2, 0}});
  Mailers(Day(2027, 1, 2), {{"binkd", 2}});
  // Records the day for addresses with no address in it, so no network is listed as new.
  Addresses(Day(2027, 1, 2), {});
  dir_.Write("ignored", "");
  const std::string path = dir_ / "trendrpt.rpt";
  WriteTrendsReportFile(path, Make(), {"Linden Creek BBS", {"2.0.0.0", "Linux/64"}});
  // Compared byte for byte, with the spaces that end the centred lines and the rules, so an editor
  // that trims line ends would break the test. The text starts right after the parenthesis, which
  // makes the page's first line an empty one. In the node table the change in bytes is 1,234,567 -
  // 500 = 1,234,067.
  const std::string expected = R"(
                               QVX Trends Report                              
                               Linden Creek BBS                               
                            ***********************                           
                           2026-12-27 to 2027-01-02                           
                            ***********************                           

                      First        Last         Days    Echomail  Nodes
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 This window          2026-12-27   2027-01-02   7       1         1
 Window before        2026-12-20   2026-12-26   7       1         1
 Look-back            2026-11-29   2026-12-26   28      2         2

 Echomail and Nodes: the days of each stretch whose tallies are recorded.


      Silent Links: connected in the 28 days before the window, not in it     

 Node            Last Connected  Connections
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 1:3641/70       2026-12-01      3


      Quiet Echoes: traffic in the 28 days before the window, none in it      

 Echo Name                                          Last Traffic    Messages
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 OLD_ECHO                                           2026-12-01      2


                  New in the Window: never recorded before it                 

 Kind     Name                                                First Day
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 Node     2:5/5                                               2027-01-02


     Echo Traffic: messages in and out, the window against the one before     

 Echo Name                                          Window   Before   Change
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 GENERAL                                            7        4        +3
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 Totals:                                            7        4        +3


                Node Traffic: the window against the one before               

                 Connections           Bytes In and Out
 Node            Window Before Change  Window       Before       Change
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 1:3641/1        2      1      +1      1,234,567    500          +1,234,067
 2:5/5           1      0      +1      0            0            0
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 Totals:         3      1      +2      1,234,567    500          +1,234,067


                             Report Generated by:                             
                  QVX OrvaneBBS Multi Tool v2.0.0.0 Linux/64                  

                            The hubtally team 2026                            

)";
  EXPECT_EQ(TempDir::ReadFile(path), expected);
}

TEST_F(TrendsReportTest,
       ThePastReadOnAConnectionOfItsOwnBeforeTheLastDayIsRecordedGivesTheSameReport) {
  Nodes(Day(2026, 12, 1), {{"1:3641/70", 3, 0, 0, 0, 0}, {"1:3641/1", 2, 1, 1, 1000, 2000}});
  // Both echoes are heard in the look-back; only BACK_AGAIN returns on the last day.
  Echoes(Day(2026, 12, 1), {{"OLD_ECHO", "fidonet", 2, 0, 0}, {"BACK_AGAIN", "fidonet", 1, 0, 0}});
  Nodes(Day(2026, 12, 25), {{"1:3641/1", 1, 0, 0, 500, 0}});
  Echoes(Day(2026, 12, 25), {{"GENERAL", "fidonet", 4, 0, 1}});
  Mailers(Day(2026, 12, 28), {{"binkd", 1}});
  Nodes(Day(2026, 12, 30), {{"2:5/5", 2, 0, 0, 10, 0}});  // new in the window so far
  Echoes(Day(2026, 12, 30), {{"GENERAL", "fidonet", 1, 0, 0}});

  // A second connection to the same database file, while the fixture's store stays open for
  // recording.
  HistoryStore reader = HistoryStore::ForReading(dir_ / "history.db", milliseconds(0));
  // Has to come before the last day is recorded, or the test would not show that the past holds
  // without it.
  const TrendsBeforeLastDay past = ReadTrendsBeforeLastDay(reader, kLast, 7);
  // The last day, recorded after: it brings back a link and an echo the
  // look-back heard, and names never seen before.
  Nodes(kLast, {{"1:3641/70", 1, 0, 0, 0, 0}, {"2:5/5", 1, 0, 0, 0, 0}});
  Echoes(kLast, {{"BACK_AGAIN", "fidonet", 0, 3, 0}, {"GENERAL", "fidonet", 5, 2, 0}});
  Mailers(kLast, {{"mystic", 2}});
  Addresses(kLast, {{1, 3641, 1, "fidonet", 1}, {21, 1, 100, "fsxnet", 1}});

  const TrendsReport in_two = MakeTrendsReport(store_, past);
  // 1:3641/70 was silent in the past just read, but its connection on the last day takes it off.
  // 1:3641/1, last heard on 2026-12-25, stays.
  ASSERT_EQ(in_two.silent_links.size(), 1u);
  EXPECT_EQ(in_two.silent_links[0].name, "1:3641/1");
  ASSERT_EQ(in_two.quiet_echoes.size(), 1u);
  EXPECT_EQ(in_two.quiet_echoes[0].name, "OLD_ECHO");
  // Both networks are new, as no address was recorded on an earlier day.
  EXPECT_EQ(in_two.new_networks.size(), 2u);
  // 2:5/5 connects on the last day as well, but is listed once, with the day it was first seen.
  ASSERT_EQ(in_two.new_nodes.size(), 1u);
  EXPECT_EQ(in_two.new_nodes[0].first_day, Day(2026, 12, 30));
  ASSERT_EQ(in_two.new_mailers.size(), 2u);  // binkd before mystic: by first day
  EXPECT_EQ(in_two.new_mailers[1].name, "mystic");
  // 2026-12-30 from the part read earlier and the last day from the part read now.
  EXPECT_EQ(in_two.window.echo_days, 2);
  EXPECT_EQ(in_two.window.node_days, 2);
  // 1:3641/1 has a row through the window before, though it had no traffic in the window.
  ASSERT_EQ(in_two.node_traffic.size(), 3u);
  EXPECT_EQ(in_two.node_traffic[0].node, "2:5/5");
  // 2 connections read with the past and 1 on the last day.
  EXPECT_EQ(in_two.node_traffic[0].connections_now, 3);
  EXPECT_EQ(in_two.node_traffic[0].bytes_now, 10);
  ASSERT_FALSE(in_two.echo_traffic.empty());
  EXPECT_EQ(in_two.echo_traffic[0].name, "GENERAL");
  // 1 message on 2026-12-30, then 5 + 2 on the last day.
  EXPECT_EQ(in_two.echo_traffic[0].now, 8);
  const PageTexts page{"Linden Creek BBS", {"2.0.0.0", "Linux/64"}};
  WriteTrendsReportFile(dir_ / "in-two.rpt", in_two, page);
  WriteTrendsReportFile(dir_ / "at-once.rpt", Make(), page);
  // The report read at once is the yardstick, so every part that reaches the page must agree,
  // including those not checked one by one above.
  EXPECT_EQ(dir_.Read("in-two.rpt"), dir_.Read("at-once.rpt"));
}

// Every line of the report as written, without its line feed.
std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  // The text must end in a line feed, as each step starts just past the one found. Empty text
  // gives no lines.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A history a sysop wrote by hand, or one of a hub far busier than any:
// sums up to the largest a 64-bit count holds, numbers of many digits,
// names longer than the tally files keep.
TEST_F(TrendsReportTest, EveryLineFitsThePageWithItsNumbersApartWhateverTheHistoryHolds) {
  const std::string long_echo =
      "AN_ECHO_NAME_WELL_PAST_WHAT_THE_TALLY_FILE_KEEPS_" + std::string(30, 'X');
  const std::string long_mailer = "Mailer/" + std::string(90, 'm');
  // Counts past 32 bits, as a run records them: the tally's count and its wraps.
  NodeTally busy{"1:1/1", INT32_MAX, 0, 0, INT32_MAX, INT32_MAX};
  // One wrap stands for 4,294,967,296, so each of these counts is 9,223,372,034,707,292,159, just
  // under the largest 64-bit value. Adding two of them must stop at that largest value.
  busy.wraps = {INT32_MAX, 0, 0, INT32_MAX, INT32_MAX};
  NodeTally many_digits{"2:2/2", 12, 0, 0, 123456789, 0};
  // 28,744,523 wraps of 4,294,967,296 plus the 123,456,789 left in the count.
  many_digits.wraps.bytes_in = 28744523;  // 123,456,786,347,576,597 bytes
  Nodes(Day(2027, 1, 2), {busy, many_digits});
  Nodes(Day(2027, 1, 1), {busy});                          // the window's sums reach the largest
  Nodes(Day(2026, 12, 22), {{"1:1/1", -5, 0, 0, -5, 0}});  // wrapped, recorded by an older run
  Nodes(Day(2026, 12, 1), {busy, {"3:3/3", INT32_MAX}});   // silent since
  // Imported and exported are each near the limit, so their sum for a single day already reaches
  // it.
  EchoTally busiest{"BUSIEST", "fidonet", INT32_MAX, INT32_MAX, 0};
  busiest.wraps = {INT32_MAX, INT32_MAX, 0};
  Echoes(Day(2027, 1, 2), {busiest, {"GENERAL", "fidonet", 7, 0, 0}});
  Echoes(Day(2026, 12, 22), {{"GENERAL", "fidonet", 1234567, 0, 0}});
  Mailers(Day(2026, 10, 1), {{"binkd", 1}});
  Mailers(kLast, {{long_mailer, 1}});
  SqliteDatabase& db = store_.database();
  // Written straight into the table, as a history edited by hand would be: the name is longer than
  // a tally keeps and both counts are at the 64-bit limit. The day lies only in the look-back, so
  // the echo must come out as quiet.
  db.Prepare("INSERT INTO echo_day VALUES ('2026-12-01', ?1, 'fidonet', ?2, ?2, 0)")
      .Bind(1, long_echo)
      .Bind(2, INT64_MAX)
      .Run();
  // A second row for the busy node on another day of the window, again with both byte counts at
  // the limit.
  db.Prepare("INSERT INTO node_day VALUES ('2026-12-31', '1:1/1', 1, 0, 0, ?1, ?1)")
      .Bind(1, INT64_MAX)
      .Run();

  const TrendsReport report = Make();
  // 3:3/3 has no row here: its only day, 2026-12-01, comes before both windows.
  ASSERT_EQ(report.node_traffic.size(), 2u);
  EXPECT_EQ(report.node_traffic[0].bytes_now, INT64_MAX);  // the sums stop at the largest
  // The only row in the window before holds -5 and 0 bytes; a negative count is carried through,
  // not raised to 0.
  EXPECT_EQ(report.node_traffic[0].bytes_before, -5);
  EXPECT_EQ(report.node_traffic[1].bytes_now, 123456786347576597);
  WriteTrendsReportFile(dir_ / "trendrpt.rpt", report, {"B", {"2.0.0.0", "Linux/64"}});
  const std::vector<std::string> lines = ReportLines(dir_.Read("trendrpt.rpt"));

  // No line past the page; every number whole and apart: a group of one to
  // three digits, then groups of three, maybe a sign and a unit.
  const std::regex number("[+-]?[0-9]{1,3}(,[0-9]{3})*[KMGTPE]?");
  // Deliberately looser than the pattern above: it picks out the words made up like a number,
  // which the strict one must then accept. Two numbers run together as 7,1234 match this one and
  // fail the other. Dates and node addresses match neither.
  const std::regex numeric("[+-]?[0-9][0-9,]*[KMGTPE]?");
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), kPageWidth) << line;
    if (line.find("Report Generated by:") != std::string::npos) break;  // the footer's year
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (std::regex_match(word, numeric)) {
        EXPECT_TRUE(std::regex_match(word, number)) << word << " in " << line;
      }
    }
  }
  // Gives the first line with that start, so the spaces in the argument matter: the echo totals
  // have a run of them after the colon, the node totals only one. When no line fits, the
  // placeholder shows up in the failed comparison.
  auto line_of = [&](const std::string& start) {
    for (const std::string& line : lines) {
      if (line.starts_with(start)) return line;
    }
    return std::string("(none)");
  };
  // A name cut as far as the line needs; numbers whole while a column can
  // give room, then shortened, the widest column first.
  EXPECT_EQ(line_of(" AN_ECHO"),
            " " + long_echo.substr(0, 35) + "... 2026-12-01   9,223,372,036,854,775,807");
  EXPECT_EQ(line_of(" Mailer "), " Mailer " + long_mailer.substr(0, 56) + "... 2027-01-02");
  // The echo sum stays at the largest value even with GENERAL's 7 added; less 1,234,567 it gives
  // the change shown, with all its digits.
  EXPECT_EQ(line_of(" Totals:        "),
            " Totals:        9,223,372,036,854,775,807 1,234,567 +9,223,372,036,853,541,240");
  // The small connection counts leave their columns narrow, yet 123,456,786,347,576,597 bytes do
  // not fit beside the change and are given in units of a thousand million.
  EXPECT_EQ(line_of(" 2:2/2 "),
            " 2:2/2   12             0      +12         123,456,786G   0      +123,456,786G");
  // Shortened numbers are rounded, not cut: 9,223,372,036.85G becomes 9,223,372,037G. The changes
  // are a step shorter still, in T, to make room for the sign.
  EXPECT_EQ(line_of(" Totals: 9"),
            " Totals: 9,223,372,037G -5     +9,223,372T 9,223,372,037G -5     +9,223,372T");
}

// The line that says nothing is new stands only when no kind of name is.
TEST_F(TrendsReportTest, NothingNewIsSaidOnlyWhenNoNodeMailerOrNetworkIsNew) {
  // Gives the history a day before the window, so that there is a past to be new against.
  Mailers(Day(2026, 10, 1), {{"binkd", 1}});
  const std::string path = dir_ / "trendrpt.rpt";
  const PageTexts page{"B", {"2.0.0.0", "Linux/64"}};
  struct Case {
    const char* added;
    bool nothing_new;
  } cases[] = {{"nothing", true}, {"network", false}, {"mailer", false}, {"node", false}};
  // The cases share one store and nothing is removed between them, so the names add up and the
  // case without a new name has to come first.
  for (const Case& c : cases) {
    const std::string added = c.added;
    if (added == "network") Addresses(kLast, {{1, 1, 1, "newnet", 1}});
    if (added == "mailer") Mailers(kLast, {{"mystic", 1}});
    if (added == "node") Nodes(kLast, {{"1:1/1", 1}});
    WriteTrendsReportFile(path, Make(), page);
    EXPECT_EQ(
        TempDir::ReadFile(path).find(" No new node, mailer or network.\n") != std::string::npos,
        c.nothing_new)
        << c.added;
  }
}

TEST_F(TrendsReportTest, EmptySectionsSayEachInOneLine) {
  // The day is recorded but holds nothing, which is different from no recorded day: the sections
  // then report that nothing was found.
  Nodes(Day(2027, 1, 1), {});
  Echoes(Day(2027, 1, 1), {});
  TrendsReport report = Make();
  // The only day recorded lies inside the window.
  EXPECT_FALSE(report.any_day_before_window);
  const std::string path = dir_ / "trendrpt.rpt";
  WriteTrendsReportFile(path, report, {"B", {"2.0.0.0", "Linux/64"}});
  std::string text = TempDir::ReadFile(path);
  for (const char* line :
       {" No link has gone silent.\n", " No echo has gone quiet.\n",
        " No day before the window is recorded: nothing to compare with.\n",
        " No echomail in either window.\n", " No node traffic in either window.\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // Without a recorded day in the window, nothing can be called silent.
  TempDir other;
  // A store with no recorded day at all, in a directory of its own so that it shares nothing with
  // the fixture's.
  HistoryStore empty(other / "history.db", milliseconds(0));
  // Replaces the page written above at the same path.
  WriteTrendsReportFile(path, MakeTrendsReport(empty, kLast, 7), {"B", {"2.0.0.0", "Linux/64"}});
  text = TempDir::ReadFile(path);
  EXPECT_NE(text.find(" No node tallies are recorded in the window.\n"), std::string::npos);
  EXPECT_NE(text.find(" No echomail tallies are recorded in the window.\n"), std::string::npos);
}

TEST_F(TrendsReportTest, AReportThatCannotBeWrittenLeavesWhatWasThereAndNoHiddenFile) {
  // A directory in the report's place cannot be replaced by a file (even
  // by root, who could write into a read-only directory).
  const std::string path = dir_ / "trendrpt.rpt";
  std::filesystem::create_directory(path);
  // Keeps the directory from being empty, and gives the test something to find unchanged after the
  // failed write.
  dir_.Write("trendrpt.rpt/old", "old report\n");
  EXPECT_THROW(WriteTrendsReportFile(path, Make(), {"B", {"2.0.0.0", "Linux/64"}}), RunError);
  EXPECT_EQ(dir_.Read("trendrpt.rpt/old"), "old report\n");
  // A failed write must also clear away its own unfinished file, looked for here by a hidden name
  // that starts like the report's.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".trendrpt.rpt")) << entry.path();
  }
}

}  // namespace
}  // namespace hubtally
