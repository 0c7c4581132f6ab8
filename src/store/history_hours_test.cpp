/*
 * Checks the hour and node queries against a history database built in a temporary directory. Days
 * are recorded through the store, and the first test then adds rows by SQL that the store's own
 * recording would not leave, to show which of them the reading passes by.
 */
#include "store/history_hours.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

using std::chrono::milliseconds;

// The dates in the SQL below count from this day: Plus(1) is 2026-12-12 and Plus(5) is 2026-12-16.
const CalendarDay kHoursDay = *CalendarDay::FromDate(2026, 12, 11);

TEST(HistoryHoursTest, EachRecordedDaysHoursAsTheyWereRecorded) {
  TempDir dir;
  HistoryStore store(dir / "history.db", milliseconds(0));
  SessionHours first;
  // Hours 0 and 23 are the two ends of the arrays.
  first.answered[0] = 4;
  first.polled[0] = 1;
  first.polled[23] = 9;
  first.answered_unstamped = 2;
  first.polled_unstamped = 3;
  store.Record(kHoursDay, first);
  store.Record(kHoursDay.Plus(2), SessionHours{});  // recorded without a session
  SessionHours later;
  later.answered[12] = 1;
  store.Record(kHoursDay.Plus(5), later);
  // Rows a sysop's tool wrote: an hour that is none, and a day without its mark.
  store.database().Execute(
      "INSERT INTO hour_day(day, hour, answered, polled) VALUES ('2026-12-12', 5, 7, 7);"
      "UPDATE hour_day SET hour = NULL WHERE day = '2026-12-16' AND hour = 12;"
      "INSERT INTO hour_day(day, hour, answered, polled) VALUES ('2026-12-16', NULL, 0, 1);");
  // What the changed rows should read as: the session answered at hour 12 lost its hour, and the
  // added row brings one polled session without an hour. The two rows must add up.
  later.answered[12] = 0;
  later.answered_unstamped = 1;
  later.polled_unstamped = 1;

  const std::vector<DayHours> days = HoursPerDay(store, {kHoursDay, kHoursDay.Plus(5)});
  // The row of 2026-12-12 lies between two marked days and must neither add a day nor count into a
  // neighbour.
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].day, kHoursDay);
  EXPECT_EQ(days[0].hours, first);
  EXPECT_EQ(days[1].day, kHoursDay.Plus(2));
  EXPECT_EQ(days[1].hours, SessionHours{});
  EXPECT_EQ(days[2].day, kHoursDay.Plus(5));
  EXPECT_EQ(days[2].hours, later);
  // A range holds only its own days.
  const std::vector<DayHours> middle = HoursPerDay(store, {kHoursDay.Plus(1), kHoursDay.Plus(4)});
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_EQ(middle[0].day, kHoursDay.Plus(2));
  EXPECT_TRUE(HoursPerDay(store, {kHoursDay.Plus(6), kHoursDay.Plus(9)}).empty());
}

TEST(HistoryHoursTest, TheNodesThatConnectedOnADayAndTheLastDayBeforeOne) {
  TempDir dir;
  HistoryStore store(dir / "history.db", milliseconds(0));
  // The second node has a count but no connections, so both queries must leave it out.
  std::vector<NodeTally> nodes = {{"1:1/1", 2, 0, 0, 0, 0}, {"1:1/2", 0, 3, 0, 0, 0}};
  store.Record(kHoursDay, std::span<const NodeTally>(nodes));
  bool recorded = false;
  EXPECT_EQ(NodesConnectedOn(store, kHoursDay, recorded), std::vector<std::string>{"1:1/1"});
  EXPECT_TRUE(recorded);
  EXPECT_TRUE(NodesConnectedOn(store, kHoursDay.Plus(1), recorded).empty());
  // The call before left this true, so the call must set it to false itself.
  EXPECT_FALSE(recorded);
  EXPECT_EQ(LastConnectedBefore(store, "1:1/1", kHoursDay.Plus(3)), kHoursDay);
  EXPECT_EQ(LastConnectedBefore(store, "1:1/1", kHoursDay), std::nullopt);  // before it, not on it
  EXPECT_EQ(LastConnectedBefore(store, "1:1/2", kHoursDay.Plus(3)), std::nullopt);
}

}  // namespace
}  // namespace hubtally
