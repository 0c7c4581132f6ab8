/*
 * Checks the history queries against small hand-made histories whose sums can be worked out by
 * eye. The fixture's tests record tallies for a few days in a new database file, query a range of
 * days and compare the rows by position, so the order of the answers is checked along with the
 * counts. Nothing carries over between them, since the fixture builds its store anew for each
 * test. The merging of two ranges' sums is tested on plain vectors, without a store.
 */
#include "store/history_queries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

const CalendarDay kFirst = *CalendarDay::FromDate(2026, 12, 1);
const CalendarDay kSecond = kFirst.Plus(1);

// Names whose byte order differs from any text order: upper before lower
// case, a NUL inside, a byte above 127.
const std::vector<std::string> kNames = {"b", "B", "\xC4x", std::string("a\0b", 3), "a"};
// Bytes compare as unsigned values: 0x42 for B, 0x61 for a, 0x62 for b, then 0xC4. "a" precedes
// "a\0b" because it is a prefix of it; the explicit length 3 keeps the NUL and what follows it in
// the string.
const std::vector<std::string> kByteOrder = {"B", "a", std::string("a\0b", 3), "b", "\xC4x"};

class HistoryQueriesTest : public testing::Test {
 protected:
  HistoryQueriesTest() : store_(dir_ / "history.db", std::chrono::milliseconds(0)) {}

  // Declared before the store, so the directory exists when the database is opened in it and is
  // destroyed only after the store.
  TempDir dir_;
  HistoryStore store_;
};

TEST_F(HistoryQueriesTest, SumsComeInByteOrderOfTheNamesWithTheNetworkOfTheLatestDay) {
  std::vector<EchoTally> first, second;
  std::vector<NodeTally> nodes;
  for (const std::string& name : kNames) {
    first.push_back({name, "oldnet", 1, 2, 3});
    // Ten times the first day's counts, so a sum shows which days went into it: 1 + 10 = 11 is
    // both days once each, 1 or 10 would be one day alone.
    second.push_back({name, "newnet", 10, 20, 30});
    nodes.push_back({name, 1, 2, 3, 4, 5});
  }
  // The later day is recorded first: the network follows the day, not the row order.
  store_.Record(kSecond, std::span<const EchoTally>(second));
  store_.Record(kFirst, std::span<const EchoTally>(first));
  store_.Record(kFirst, std::span<const NodeTally>(nodes));
  store_.Record(kSecond, std::span<const NodeTally>(nodes));

  const std::vector<EchoSum> echoes = SumEchoes(store_, {kFirst, kSecond});
  ASSERT_EQ(echoes.size(), kByteOrder.size());
  for (size_t i = 0; i < echoes.size(); ++i) {
    EXPECT_EQ(echoes[i].echo, kByteOrder[i]) << i;
    EXPECT_EQ(echoes[i].network, "newnet");
    EXPECT_EQ(echoes[i].imported, 11);
    EXPECT_EQ(echoes[i].exported, 22);
    EXPECT_EQ(echoes[i].dupes, 33);
  }
  // A range ending on the first day must not take the network from the day after it.
  EXPECT_EQ(SumEchoes(store_, {kFirst, kFirst})[0].network, "oldnet");

  const std::vector<NodeSum> sums = SumNodes(store_, {kFirst, kSecond});
  ASSERT_EQ(sums.size(), kByteOrder.size());
  for (size_t i = 0; i < sums.size(); ++i) {
    EXPECT_EQ(sums[i].node, kByteOrder[i]) << i;
    EXPECT_EQ(sums[i].connections, 2);
    EXPECT_EQ(sums[i].messages_in, 4);
    EXPECT_EQ(sums[i].messages_out, 6);
    EXPECT_EQ(sums[i].bytes_in, 8);
    EXPECT_EQ(sums[i].bytes_out, 10);
  }
}

TEST_F(HistoryQueriesTest, WhatWentQuietComesInByteOrderWithItsLastDayAndItsLookBackTraffic) {
  std::vector<EchoTally> echoes;
  std::vector<NodeTally> nodes;
  for (const std::string& name : kNames) {
    // An echo's traffic is imported plus exported, 2 + 1 = 3 a day; over the two days recorded
    // below that makes the 6 expected in `before`.
    echoes.push_back({name, "fidonet", 2, 1, 0});
    nodes.push_back({name, 3, 0, 0, 0, 0});
  }
  store_.Record(kFirst, std::span<const EchoTally>(echoes));
  store_.Record(kSecond, std::span<const EchoTally>(echoes));
  // Nodes get the first day only, so their last day and look-back count (3) differ from the
  // echoes'.
  store_.Record(kFirst, std::span<const NodeTally>(nodes));
  // "b" is still heard in the window; every other name has gone quiet.
  const CalendarDay window_day = kSecond.Plus(5);
  std::vector<EchoTally> still = {{"b", "fidonet", 1, 0, 0}};
  std::vector<NodeTally> still_node = {{"b", 1, 0, 0, 0, 0}};
  store_.Record(window_day, std::span<const EchoTally>(still));
  store_.Record(window_day, std::span<const NodeTally>(still_node));

  // The look-back is 1 to 3 December and the window 4 to 7 December: they adjoin without sharing a
  // day, and both contain days with no record.
  const DayRange look_back{kFirst, kSecond.Plus(1)}, window{kSecond.Plus(2), window_day};
  std::vector<std::string> expected = kByteOrder;
  std::erase(expected, "b");
  const std::vector<GoneQuiet> quiet = QuietEchoes(store_, look_back, window);
  const std::vector<GoneQuiet> silent = SilentLinks(store_, look_back, window);
  ASSERT_EQ(quiet.size(), expected.size());
  ASSERT_EQ(silent.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(quiet[i].name, expected[i]) << i;
    EXPECT_EQ(quiet[i].last_day, kSecond);
    EXPECT_EQ(quiet[i].before, 6);
    EXPECT_EQ(silent[i].name, expected[i]) << i;
    EXPECT_EQ(silent[i].last_day, kFirst);
    EXPECT_EQ(silent[i].before, 3);
  }
}

// Each recorded day's totals over its rows, a day of one mode included; sums
// a history written by hand carries past 64 bits stop at the largest value.
TEST_F(HistoryQueriesTest, TotalsPerDayAddUpEachDaysRowsAndStopAtTheLargestValue) {
  const CalendarDay third = kSecond.Plus(1);
  std::vector<EchoTally> echoes = {{"A", "n", 1, 2, 3}, {"B", "n", 10, 20, 30}};
  std::vector<NodeTally> nodes = {{"1:1/1", 4}, {"1:1/2", 5}};
  store_.Record(kFirst, std::span<const EchoTally>(echoes));
  store_.Record(kFirst, std::span<const NodeTally>(nodes));
  store_.Record(kSecond, std::span<const NodeTally>(nodes));  // no echomail recorded
  store_.Record(third, std::span<const EchoTally>(echoes));
  // Written straight into the table, past Record, and after it: recording the third day's echoes
  // later would delete this row. The day's imports are then 1 + 10 + INT64_MAX, which 64 bits
  // cannot hold.
  store_.database()
      .Prepare("INSERT INTO echo_day VALUES (?1, 'HUGE', 'n', ?2, 0, 0)")
      .Bind(1, third.Text())
      .Bind(2, INT64_MAX)
      .Run();
  const std::vector<DayTotals> days = TotalsPerDay(store_, {kFirst, third});
  // The second day has node rows alone and still gets an entry, with zero echomail.
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].day, kFirst);
  EXPECT_EQ(days[0].imported, 11);
  EXPECT_EQ(days[0].exported, 22);
  EXPECT_EQ(days[0].dupes, 33);
  EXPECT_EQ(days[0].connections, 9);
  EXPECT_EQ(days[1].day, kSecond);
  EXPECT_EQ(days[1].imported, 0);
  EXPECT_EQ(days[1].connections, 9);
  EXPECT_EQ(days[2].day, third);
  EXPECT_EQ(days[2].imported, INT64_MAX);
  EXPECT_EQ(days[2].exported, 22);
  EXPECT_EQ(days[2].connections, 0);
}

TEST(HistorySumsTest, SumsOfTwoRangesAddUpByNameWithTheLaterRangesNetwork) {
  // B is in both ranges, A and D only in the earlier, C and E only in the later, so the merge has
  // to take names from either side in turn and go on after one side ends. E has no imports but
  // must still be listed.
  const std::vector<EchoSum> echoes =
      AddEchoSums({{"A", "old", 1, 2, 3}, {"B", "old", 1, 1, 1}, {"D", "old", 5, 0, 0}},
                  {{"B", "new", 10, 20, 30}, {"C", "new", 7, 0, 0}, {"E", "new", 0, 1, 0}});
  ASSERT_EQ(echoes.size(), 5u);
  const char* names[] = {"A", "B", "C", "D", "E"};
  const char* networks[] = {"old", "new", "new", "old", "new"};
  const int64_t imported[] = {1, 11, 7, 5, 0};
  for (size_t i = 0; i < echoes.size(); ++i) {
    EXPECT_EQ(echoes[i].echo, names[i]) << i;
    EXPECT_EQ(echoes[i].network, networks[i]) << i;
    EXPECT_EQ(echoes[i].imported, imported[i]) << i;
  }
  EXPECT_EQ(echoes[1].exported, 21);
  EXPECT_EQ(echoes[1].dupes, 31);

  const std::vector<NodeSum> nodes =
      AddNodeSums({{"1:1/1", 1, 2, 3, 4, 5}}, {{"1:1/1", 10, 20, 30, 40, 50}, {"2:2/2", 1}});
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].connections, 11);
  EXPECT_EQ(nodes[0].messages_in, 22);
  EXPECT_EQ(nodes[0].messages_out, 33);
  EXPECT_EQ(nodes[0].bytes_in, 44);
  EXPECT_EQ(nodes[0].bytes_out, 55);
  EXPECT_EQ(nodes[1].node, "2:2/2");
  // Two empty ranges give an empty sum.
  EXPECT_TRUE(AddNodeSums({}, {}).empty());
}

}  // namespace
}  // namespace hubtally
