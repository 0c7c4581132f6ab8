#include "report/needs_a_look.h"

#include <gtest/gtest.h>

#include <span>

#include "report/trends_report.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

using std::chrono::milliseconds;

// A day whose sessions fall in `hours`, one each.
SessionHours SessionsIn(std::initializer_list<int> hours) {
  SessionHours day;
  for (int h : hours) day.answered[static_cast<size_t>(h)] = 1;
  return day;
}

// Every hour but those of `quiet`, polled once.
SessionHours AllBut(std::initializer_list<int> quiet) {
  SessionHours day;
  for (int h = 0; h < kHoursOfDay; ++h) {
    if (std::find(quiet.begin(), quiet.end(), h) == quiet.end())
      day.polled[static_cast<size_t>(h)] = 1;
  }
  return day;
}

TEST(QuietHoursTest, RunsOfTwoOrMoreEmptyHoursThatMostDaysBeforeHadSessionsIn) {
  const std::vector<SessionHours> busy(10, AllBut({}));
  struct Case {
    const char* what;
    SessionHours day;
    std::vector<SessionHours> before;
    std::vector<QuietHourRun> named;
  } const cases[] = {
      {"an outage from 02:00 to 06:00", AllBut({2, 3, 4, 5}), busy, {{2, 5, 10, 10}}},
      {"one empty hour is not named", AllBut({7}), busy, {}},
      {"two runs, the day's first and last hours",
       AllBut({0, 1, 22, 23}),
       busy,
       {{0, 1, 10, 10}, {22, 23, 10, 10}}},
      {"a run does not wrap past midnight", AllBut({0, 23}), busy, {}},
      {"a day with every hour busy", AllBut({}), busy, {}},
      {"a silent day is one run", SessionHours{}, busy, {{0, 23, 10, 10}}},
      {"six days before are too few", SessionHours{}, std::vector<SessionHours>(6, AllBut({})), {}},
      {"seven are enough",
       SessionHours{},
       std::vector<SessionHours>(7, AllBut({})),
       {{0, 23, 7, 7}}},
      // Hours 3 and 4 had sessions on 5 of 10 days before: half is not more
      // than half. Hours 5 and 6 on 6 of 10: named, with the fewest days.
      {"more than half of the days before",
       AllBut({3, 4, 5, 6}),
       [] {
         std::vector<SessionHours> days(4, SessionsIn({}));
         days.push_back(SessionsIn({5, 6}));
         for (int k = 0; k < 5; ++k) days.push_back(SessionsIn({3, 4, 5, 6}));
         return days;
       }(),
       {{5, 6, 6, 10}}},
      {"unstamped sessions fill no hour",
       [] {
         SessionHours day;
         day.answered_unstamped = 5;
         return day;
       }(),
       busy,
       {{0, 23, 10, 10}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuietHours(c.day, c.before), c.named) << c.what;
  }
  EXPECT_EQ(HourRunText({2, 5, 0, 0}), "02:00 to 05:59");
  EXPECT_EQ(HourRunText({0, 23, 0, 0}), "00:00 to 23:59");
}

// A small hand-made history: the backup day 2026-12-14 and the days before.
class NeedsALookTest : public testing::Test {
 protected:
  NeedsALookTest() : store_(dir_ / "history.db", milliseconds(0)) {}

  void Nodes(CalendarDay day, std::vector<NodeTally> nodes) {
    store_.Record(day, std::span<const NodeTally>(nodes));
  }

  const CalendarDay kDay = *CalendarDay::FromText("2026-12-14");
  TempDir dir_;
  HistoryStore store_;
};

TEST_F(NeedsALookTest, TheQuietHoursOfTheBackupDayAgainstTheLookBack) {
  // Eight days before with sessions every hour, one of them beyond the 28
  // days (it does not count), and a gap of days unrecorded.
  for (int back : {1, 2, 3, 5, 8, 13, 21, 29}) store_.Record(kDay.Plus(-back), AllBut({}));
  store_.Record(kDay, AllBut({1, 2, 3}));
  NeedsALook look = ReadNeedsALook(store_, kDay, {});
  EXPECT_TRUE(look.hours_known);
  EXPECT_FALSE(look.links_expected);
  EXPECT_EQ(look.quiet_hours, (std::vector<QuietHourRun>{{1, 3, 7, 7}}));
  EXPECT_EQ(look.quiet_hour_count(), 3);

  // Without the backup day's hours, the rule says nothing.
  NeedsALook day_after = ReadNeedsALook(store_, kDay.Plus(1), {});
  EXPECT_FALSE(day_after.hours_known);
  EXPECT_FALSE(day_after.shown());
  EXPECT_EQ(day_after.quiet_hour_count(), 0);
}

TEST_F(NeedsALookTest, ExpectedLinksFromTheRunOrElseTheHistorysDayWithTheirLastDay) {
  Nodes(kDay.Plus(-9), {{"1:3641/20", 2, 0, 0, 0, 0}, {"1:3641/33", 0, 5, 0, 0, 0}});
  Nodes(kDay.Plus(-3), {{"1:3641/20", 1, 0, 0, 0, 0}});
  Nodes(kDay, {{"1:3641/1", 4, 0, 0, 0, 0}, {"1:3641/20", 0, 1, 0, 0, 0}});
  const std::vector<std::string> expected = {"1:3641/20", "1:3641/1", "1:3641/33", "9:9/9"};

  // The history's node tally of the day: 1:3641/20 only had messages that
  // day, 1:3641/33 never a connection.
  NeedsALook look = ReadNeedsALook(store_, kDay, {expected, std::nullopt});
  ASSERT_TRUE(look.connections_known);
  ASSERT_EQ(look.missing_links.size(), 3u);
  EXPECT_EQ(look.missing_links[0].node, "1:3641/20");
  EXPECT_EQ(look.missing_links[0].last_day->Text(), "2026-12-11");
  EXPECT_EQ(look.missing_links[1].node, "1:3641/33");
  EXPECT_FALSE(look.missing_links[1].last_day);
  EXPECT_EQ(look.missing_links[2].node, "9:9/9");
  EXPECT_TRUE(look.history_kept);

  // The run's own node tally comes first; the last day is one before the
  // backup day.
  NeedsALook run = ReadNeedsALook(store_, kDay, {expected, std::vector<std::string>{"1:3641/20"}});
  ASSERT_EQ(run.missing_links.size(), 3u);
  EXPECT_EQ(run.missing_links[0].node, "1:3641/1");
  EXPECT_FALSE(run.missing_links[0].last_day);

  // A day without a node tally cannot be checked.
  NeedsALook unknown = ReadNeedsALook(store_, kDay.Plus(1), {expected, std::nullopt});
  EXPECT_FALSE(unknown.connections_known);
  EXPECT_TRUE(unknown.missing_links.empty());
  EXPECT_TRUE(unknown.shown());

  // Without a history: the run's tally alone, no last day.
  NeedsALook alone = LinksNeedingALook({expected, std::vector<std::string>{"9:9/9", "1:3641/1"}});
  ASSERT_EQ(alone.missing_links.size(), 2u);
  EXPECT_FALSE(alone.history_kept);
  EXPECT_FALSE(LinksNeedingALook({{}, std::vector<std::string>{}}).shown());
}

TEST_F(NeedsALookTest, TheTrendsReportsSectionComesFirstAndSaysEachPartInOneLine) {
  for (int back = 1; back <= 7; ++back) store_.Record(kDay.Plus(-back), AllBut({}));
  store_.Record(kDay, AllBut({4, 5}));
  Nodes(kDay.Plus(-2), {{"1:3641/20", 1, 0, 0, 0, 0}});
  Nodes(kDay, {});
  auto section = [&](const LinkCheck& links) {
    TrendsReport report = MakeTrendsReport(store_, kDay, 7);
    report.needs_a_look = ReadNeedsALook(store_, kDay, links);
    const std::string path = dir_ / "trendrpt.rpt";
    WriteTrendsReportFile(path, report, {"B", {"2.0.0.0", "Linux/64"}});
    const std::string text = TempDir::ReadFile(path);
    const size_t start = text.find("          Needs a Look");
    const size_t end = text.find("Silent Links");
    if (start == std::string::npos || end == std::string::npos) return std::string();
    return text.substr(start, text.rfind('\n', end) - start);
  };
  EXPECT_EQ(section({{"1:3641/20", "<b>&x"}, std::nullopt}),
            R"(          Needs a Look: expected links and quiet hours of 2026-12-14          

 Expected Link   Last Connected
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 1:3641/20       2026-12-12
 <b>&x           never seen

 Quiet Hours     Days With Sessions There Before
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 04:00 to 05:59  at least 7 of 7

)");
  store_.Record(kDay, AllBut({}));
  EXPECT_EQ(section({{"1:3641/20"}, std::vector<std::string>{"1:3641/20"}}),
            R"(          Needs a Look: expected links and quiet hours of 2026-12-14          

 Expected Link   Last Connected
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 Every expected link connected.

 Quiet Hours     Days With Sessions There Before
    -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-   
 No quiet hours.

)");
  // Neither Link= nor the hours' look-back: no section, the report as before.
  store_.database().Execute("DELETE FROM recorded_day WHERE mode = 'H'");
  EXPECT_EQ(section({}), "");
}

}  // namespace
}  // namespace hubtally
