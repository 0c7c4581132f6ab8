/*
 * Checks the per-name histories read from a real history database against dates and counts written
 * out by hand. A fixture records a few days of node and echo tallies in a temporary directory, and
 * its tests read them back through the whole-range reader, the two-step form or the one-name
 * readers. Rows are compared as short texts holding two of their counts; other counts are checked
 * on single rows. The sums need no database and are tested on literal days.
 */
#include "store/name_history.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

// Expected texts below spell out dates counted from this day, so moving it means rewriting them.
const CalendarDay kHistoryLastDay = *CalendarDay::FromDate(2026, 12, 14);
const DayRange kHistoryRange{kHistoryLastDay.Plus(-4),
                             kHistoryLastDay};  // 2026-12-10 to 2026-12-14

// A row reads as "12-10:1/10 ": substr(5) drops "2026-", then come connections and bytes_out. The
// space follows the last row too, so an expected text must end with one.
std::string DaysText(const std::vector<NodeDay>& days) {
  std::string text;
  for (const NodeDay& d : days) {
    text += d.day.Text().substr(5) + ":" + std::to_string(d.connections) + "/" +
            std::to_string(d.bytes_out) + " ";
  }
  return text;
}

// The same shape with imported and dupes; exported does not show here.
std::string DaysText(const std::vector<EchoDay>& days) {
  std::string text;
  for (const EchoDay& d : days) {
    text += d.day.Text().substr(5) + ":" + std::to_string(d.imported) + "/" +
            std::to_string(d.dupes) + " ";
  }
  return text;
}

// A small history around kHistoryRange: names in byte order that differs from any
// text order, a node seen long before the range that comes back on its last
// day, one that left before it, an echo that changed its network, days the
// echomail tally alone holds.
class NameHistoryTest : public testing::Test {
 protected:
  // The offsets give these dates: nodes on 11-14, 12-04, 12-10, 12-12 and 12-14; echoes on 11-04,
  // 12-11, 12-13 and, past the range, 12-15.
  NameHistoryTest() : store_(dir_ / "history.db", std::chrono::milliseconds(0)) {
    Nodes(kHistoryLastDay.Plus(-30), {{"1:2/3", 1, 0, 0, 0, 0}, {"9:9/9", 2, 0, 0, 0, 0}});
    Nodes(kHistoryLastDay.Plus(-10), {{"gone", 5, 0, 0, 0, 0}});
    Nodes(kHistoryLastDay.Plus(-4), {{"b", 1, 2, 3, 4, 10}, {"B", 0, 0, 0, 0, 0}});
    // The explicit length keeps the NUL byte inside the name; built from the literal alone, the
    // string would end after "a".
    Nodes(kHistoryLastDay.Plus(-2),
          {{"b", 2, 0, 0, 0, 20}, {std::string("a\0b", 3), 3, 0, 0, 0, 30}});
    Nodes(kHistoryLastDay,
          {{"b", 4, 0, 0, 0, 40}, {"9:9/9", 7, 0, 0, 0, 70}, {"NEW", 1, 0, 0, 0, 1}});
    Echoes(kHistoryLastDay.Plus(-40), {{"GENERAL", "oldnet", 1, 1, 1}});
    // Byte 0xC4 sorts after "GENERAL" only when bytes compare as unsigned, as std::string compares
    // them. Its zero counts make an echo that has a row but no traffic.
    Echoes(kHistoryLastDay.Plus(-3),
           {{"GENERAL", "fidonet", 5, 1, 0}, {"\xC4x", "fsxnet", 0, 0, 0}});
    Echoes(kHistoryLastDay.Plus(-1), {{"GENERAL", "fsxnet", 6, 2, 1}});
    Echoes(kHistoryLastDay.Plus(1), {{"GENERAL", "later", 100, 0, 0}});  // after the range
  }

  void Nodes(CalendarDay day, std::vector<NodeTally> tallies) {
    store_.Record(day, std::span<const NodeTally>(tallies));
  }
  void Echoes(CalendarDay day, std::vector<EchoTally> tallies) {
    store_.Record(day, std::span<const EchoTally>(tallies));
  }

  // What the pages read, whole and in two steps (the days before the last,
  // then the last): both must give the same.
  std::vector<NameHistories> BothWays() {
    // The range overload itself runs the two steps back to back, so a difference between these
    // results would point at that forwarding.
    return {ReadNameHistories(store_, kHistoryRange),
            ReadNameHistories(store_, ReadNameHistoriesBeforeLastDay(store_, kHistoryRange))};
  }

  // Declared before store_, so the directory exists when the database opens in it and is destroyed
  // only after the store.
  TempDir dir_;
  HistoryStore store_;
};

TEST_F(NameHistoryTest, EveryNameOfTheRangeWithItsRowsAndTheDaysItWasSeen) {
  // A second row of one day, as a hand-written history may hold.
  store_.database().Execute("INSERT INTO node_day VALUES ('2026-12-12', 'b', 1, 0, 0, 0, 5)");
  for (const NameHistories& h : BothWays()) {
    EXPECT_EQ(h.range.first, kHistoryRange.first);
    EXPECT_EQ(h.range.last, kHistoryRange.last);
    // Recorded days come from a table of their own, so the row inserted into node_day by hand adds
    // none here.
    EXPECT_EQ(h.node_days_recorded,
              (std::vector<CalendarDay>{kHistoryLastDay.Plus(-4), kHistoryLastDay.Plus(-2),
                                        kHistoryLastDay}));
    EXPECT_EQ(h.echo_days_recorded,
              (std::vector<CalendarDay>{kHistoryLastDay.Plus(-3), kHistoryLastDay.Plus(-1)}));

    // Ascending byte order; 1:2/3 and "gone" have no row in the range.
    struct Expected {
      std::string node, first, last, days;
      // Days, not rows: "b" has four rows but 3 days, its two of 12-12 counting once, and the
      // all-zero row of "B" gives 0.
      int32_t with_traffic;
    } nodes[] = {
        {"9:9/9", "2026-11-14", "2026-12-14", "12-14:7/70 ", 1},  // back on the last day
        {"B", "2026-12-10", "2026-12-10", "12-10:0/0 ", 0},
        {"NEW", "2026-12-14", "2026-12-14", "12-14:1/1 ", 1},
        {std::string("a\0b", 3), "2026-12-12", "2026-12-12", "12-12:3/30 ", 1},
        {"b", "2026-12-10", "2026-12-14", "12-10:1/10 12-12:2/20 12-12:1/5 12-14:4/40 ", 3},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(h.nodes.size(), std::size(nodes));
    for (size_t i = 0; i < h.nodes.size(); ++i) {
      SCOPED_TRACE(nodes[i].node);
      EXPECT_EQ(h.nodes[i].node, nodes[i].node);
      EXPECT_EQ(h.nodes[i].first_seen.Text(), nodes[i].first);
      EXPECT_EQ(h.nodes[i].last_seen.Text(), nodes[i].last);
      EXPECT_EQ(DaysText(h.nodes[i].days), nodes[i].days);
      EXPECT_EQ(DaysWithTraffic(h.nodes[i].days), nodes[i].with_traffic);
    }
    // Counts that DaysText leaves out; the distinct values 2, 3 and 4 would show up swapped
    // columns.
    EXPECT_EQ(h.nodes[4].days[0].messages_in, 2);
    EXPECT_EQ(h.nodes[4].days[0].messages_out, 3);
    EXPECT_EQ(h.nodes[4].days[0].bytes_in, 4);

    // The network of the latest row in the range; the row after it is not
    // the echo's last day seen.
    ASSERT_EQ(h.echoes.size(), 2u);
    EXPECT_EQ(h.echoes[0].echo, "GENERAL");
    EXPECT_EQ(h.echoes[0].network, "fsxnet");
    // Taken from the row 40 days back, outside the range, because the first day is looked up in
    // the whole history.
    EXPECT_EQ(h.echoes[0].first_seen.Text(), "2026-11-04");
    EXPECT_EQ(h.echoes[0].last_seen.Text(), "2026-12-13");
    EXPECT_EQ(DaysText(h.echoes[0].days), "12-11:5/0 12-13:6/1 ");
    EXPECT_EQ(h.echoes[0].days[1].exported, 2);
    EXPECT_EQ(h.echoes[1].echo, "\xC4x");
    EXPECT_EQ(DaysWithTraffic(h.echoes[1].days), 0);
  }
}

TEST_F(NameHistoryTest, ARangeOfOneDayAndARangeOfNoneRecorded) {
  // With first equal to last, the first step returns no names, so each first day seen comes from
  // the one-by-one lookup.
  const DayRange one{kHistoryLastDay, kHistoryLastDay};
  const NameHistories h = ReadNameHistories(store_, one);
  ASSERT_EQ(h.nodes.size(), 3u);
  EXPECT_EQ(h.nodes[0].first_seen.Text(), "2026-11-14");
  EXPECT_EQ(ReadNameHistoriesBeforeLastDay(store_, one).nodes.size(), 0u);
  // 11-24 to 11-29 falls between the recorded days 11-14 and 12-04.
  const NameHistories none =
      ReadNameHistories(store_, DayRange{kHistoryLastDay.Plus(-20), kHistoryLastDay.Plus(-15)});
  EXPECT_TRUE(none.nodes.empty() && none.echoes.empty() && none.node_days_recorded.empty());
}

TEST_F(NameHistoryTest, OneNameAloneAsTheRangeHoldsItOrNothingWhenTheHistoryNeverDid) {
  std::optional<NodeHistory> back = ReadNodeHistory(store_, "9:9/9", kHistoryRange);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->first_seen.Text(), "2026-11-14");
  EXPECT_EQ(back->last_seen.Text(), "2026-12-14");
  EXPECT_EQ(DaysText(back->days), "12-14:7/70 ");

  std::optional<NodeHistory> b = ReadNodeHistory(store_, "b", kHistoryRange);
  ASSERT_TRUE(b);
  EXPECT_EQ(DaysText(b->days), "12-10:1/10 12-12:2/20 12-14:4/40 ");
  std::optional<NodeHistory> nul = ReadNodeHistory(store_, std::string("a\0b", 3), kHistoryRange);
  ASSERT_TRUE(nul);
  EXPECT_EQ(DaysText(nul->days), "12-12:3/30 ");

  // Known, but not in these days: its days seen, and no row.
  std::optional<NodeHistory> gone = ReadNodeHistory(store_, "gone", kHistoryRange);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->first_seen.Text(), "2026-12-04");
  EXPECT_EQ(gone->last_seen.Text(), "2026-12-04");
  EXPECT_TRUE(gone->days.empty());

  // Near misses of stored names: the part before a NUL, a prefix, a trailing space. MIN(day)
  // yields a row even when nothing matches, so the reader has to take an empty day as no history.
  for (const char* unknown : {"a", "9:9/", "b ", ""}) {
    EXPECT_FALSE(ReadNodeHistory(store_, unknown, kHistoryRange)) << unknown;
  }

  std::optional<EchoHistory> general = ReadEchoHistory(store_, "GENERAL", kHistoryRange);
  ASSERT_TRUE(general);
  EXPECT_EQ(general->network, "fsxnet");
  EXPECT_EQ(general->first_seen.Text(), "2026-11-04");
  EXPECT_EQ(general->last_seen.Text(), "2026-12-13");
  EXPECT_EQ(DaysText(general->days), "12-11:5/0 12-13:6/1 ");
  EXPECT_FALSE(ReadEchoHistory(store_, "general", kHistoryRange));
}

TEST(NameHistorySumTest, SumsStopAtTheEndsOfTheRange) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
  // Each field is added on its own: connections stops at kMost, messages_out at kLeast, while the
  // others add up normally.
  const NodeDay node =
      SumOf(std::vector<NodeDay>{{{}, kMost, 1, kLeast, 2, 3}, {{}, 1, 2, -1, 3, 4}});
  EXPECT_EQ(node.connections, kMost);
  EXPECT_EQ(node.messages_in, 3);
  EXPECT_EQ(node.messages_out, kLeast);
  EXPECT_EQ(node.bytes_in, 5);
  EXPECT_EQ(node.bytes_out, 7);
  const EchoDay echo = SumOf(std::vector<EchoDay>{{{}, kMost, 1, 2}, {{}, kMost, 1, 3}});
  EXPECT_EQ(echo.imported, kMost);
  EXPECT_EQ(echo.exported, 2);
  EXPECT_EQ(echo.dupes, 5);
}

}  // namespace
}  // namespace hubtally
