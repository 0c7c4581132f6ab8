#include "app/history_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

const CalendarDay kLastDay = *CalendarDay::FromDate(2026, 12, 14);

// A history of 40 days up to kLastDay: each day echo GENERAL with the day's
// number imported and twice that exported, node 1:2/3 with the day's number
// of connections; echo OLDAREA and node 1:9/9 only on days 20 and 12 before
// the last day (inside the look-back, outside a 7-day window).
TEST(HistoryForPageTest, TheLastThirtyDaysAndWhatFellSilentSinceTheLookBack) {
  TempDir dir;
  HistoryStore store(dir / "history.db", std::chrono::milliseconds(0));
  std::vector<DayTotals> days_before;  // read before the last day is recorded
  for (int32_t back = 39; back >= 0; --back) {
    if (back == 0) days_before = PageDaysBefore(store, kLastDay);
    const CalendarDay day = kLastDay.Plus(-back);
    const int32_t n = 40 - back;
    std::vector<EchoTally> echoes = {{"GENERAL", "fidonet", n, 2 * n, 0}};
    std::vector<NodeTally> nodes = {{"1:2/3", n, 0, 0, 0, 0}};
    if (back == 20 || back == 12) {
      echoes.push_back({"OLDAREA", "fidonet", 5, 0, 0});
      nodes.push_back({"1:9/9", 1, 0, 0, 0, 0});
    }
    store.Record(day, std::span<const EchoTally>(echoes));
    store.Record(day, std::span<const NodeTally>(nodes));
  }

  const PageHistory page = HistoryForPage(store, kLastDay, MakeTrendsReport(store, kLastDay, 7));
  ASSERT_EQ(page.days.size(), 30u);
  EXPECT_EQ(page.days.front().day, "2026-11-15");
  EXPECT_EQ(page.days.back().day, "2026-12-14");
  EXPECT_EQ(page.days.back().echomail, 3 * 40);  // imported and exported
  EXPECT_EQ(page.days.back().connections, 40);
  EXPECT_EQ(page.days.front().connections, 11);
  const PageHistory in_two =
      HistoryForPage(store, kLastDay, MakeTrendsReport(store, kLastDay, 7), days_before);
  ASSERT_EQ(in_two.days.size(), page.days.size());
  for (size_t i = 0; i < page.days.size(); ++i) {
    EXPECT_EQ(in_two.days[i].day, page.days[i].day);
    EXPECT_EQ(in_two.days[i].echomail, page.days[i].echomail);
    EXPECT_EQ(in_two.days[i].connections, page.days[i].connections);
  }

  ASSERT_EQ(page.silent_links.size(), 1u);
  EXPECT_EQ(page.silent_links[0].name, "1:9/9");
  EXPECT_EQ(page.silent_links[0].last_day, "2026-12-02");
  ASSERT_EQ(page.quiet_echoes.size(), 1u);
  EXPECT_EQ(page.quiet_echoes[0].name, "OLDAREA");
  EXPECT_EQ(page.quiet_echoes[0].last_day, "2026-12-02");

  // With a window of 14 days, day 12 back lies inside it: nothing is quiet.
  const PageHistory wider = HistoryForPage(store, kLastDay, MakeTrendsReport(store, kLastDay, 14));
  EXPECT_TRUE(wider.silent_links.empty());
  EXPECT_TRUE(wider.quiet_echoes.empty());
}

TEST(HistoryForPageTest, AnEmptyHistoryShowsNoDaysAndNothingQuiet) {
  TempDir dir;
  HistoryStore store(dir / "history.db", std::chrono::milliseconds(0));
  const PageHistory page = HistoryForPage(store, kLastDay, MakeTrendsReport(store, kLastDay, 7));
  EXPECT_TRUE(page.days.empty());
  EXPECT_TRUE(page.silent_links.empty());
  EXPECT_TRUE(page.quiet_echoes.empty());
}

}  // namespace
}  // namespace hubtally
