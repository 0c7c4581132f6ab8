#include "publish/page_charts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/node_row.h"

namespace hubtally {
namespace {

std::vector<std::string> Labels(const BarChart& chart) {
  std::vector<std::string> labels;
  for (const BarChart::Group& g : chart.groups) labels.push_back(g.label);
  return labels;
}

TEST(PageChartsTest, TheBusiestEchoesAreThoseWithMostMessagesInAndOut) {
  EchoReport report;
  // In report order; E ties with B and D with A, each after it; twenty echoes
  // in all.
  report.rows = {{"A", "fidonet", 1, 1, 0},
                 {"B", "fidonet", 5, 5, 9},
                 {"C", "fidonet", 0, 30, 0},
                 {"D", "fidonet", 2, 0, 0},
                 {"E", "fidonet", 10, 0, 1}};
  for (int i = 0; i < 15; ++i)
    report.rows.push_back({std::string("Z") + std::to_string(i), "x", 0, 0, 0});
  report.rows[19].imported = 2147483647;
  report.rows[19].exported = 2147483647;  // added without wrapping: the busiest
  BarChart chart = BusiestEchoesChart(report);
  ASSERT_EQ(chart.groups.size(), kChartItems);
  std::vector<std::string> first = Labels(chart);
  first.resize(6);
  EXPECT_EQ(first, (std::vector<std::string>{"Z14", "C", "B", "E", "A", "D"}));
  EXPECT_EQ(chart.groups[2].values, (std::vector<int64_t>{5, 5, 9}));
  EXPECT_EQ(chart.series, (std::vector<std::string>{"Inbound", "Outbound", "Dupes"}));
  EXPECT_TRUE(chart.texts.description.starts_with("The 12 of 20 echo areas"))
      << chart.texts.description;

  report.rows.resize(3);
  EXPECT_TRUE(BusiestEchoesChart(report).texts.description.starts_with("All 3 echo areas"));

  // An echo whose imports wrapped in the tally file is charted with what it had.
  report.rows[0].imported = -3;
  report.rows[0].wraps.imported = 2;
  chart = BusiestEchoesChart(report);
  EXPECT_EQ(Labels(chart), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(chart.groups[0].values, (std::vector<int64_t>{8589934589, 1, 0}));
}

TEST(PageChartsTest, NodeTrafficNamesEachNodeWithItsNetwork) {
  NodeReport report;
  report.rows = {NodeRow("0:0/0", "Unsecure", 4, 0, 0, 3596, 55414),
                 NodeRow("1:3641/1", "fidonet", 18, 20, 13, 1050999, 66927),
                 NodeRow("999:999/999", "QWKNet", 9, 1291, 10, 2683970, 0),
                 NodeRow("1:3641/70", "fidonet", 2, 0, 0, 0, 0)};
  BarChart chart = NodeTrafficChart(report);
  EXPECT_EQ(Labels(chart), (std::vector<std::string>{"999:999/999 QWKNet", "1:3641/1 fidonet",
                                                     "0:0/0 Unsecure", "1:3641/70 fidonet"}));
  EXPECT_EQ(chart.groups[1].values, (std::vector<int64_t>{1050999, 66927}));
  EXPECT_EQ(chart.texts.value_axis, "Bytes");

  // A node whose bytes wrapped in the tally file is charted with what it sent.
  report.rows[3].tally.bytes_out = -5;
  report.rows[3].tally.wraps.bytes_out = 1;
  chart = NodeTrafficChart(report);
  EXPECT_EQ(chart.groups[0].label, "1:3641/70 fidonet");
  EXPECT_EQ(chart.groups[0].values, (std::vector<int64_t>{0, 4294967291}));
}

TEST(PageChartsTest, TheDayChartsShowTheLastThirtyDaysOldestFirst) {
  PageHistory history;
  for (int64_t i = 1; i <= 40; ++i) {
    history.days.push_back({std::string("day ") + std::to_string(i), i * 100, i});
  }
  DayChart echomail = EchomailDaysChart(history);
  ASSERT_EQ(echomail.days.size(), kHistoryDays);
  EXPECT_EQ(echomail.days.front().label, "day 11");
  EXPECT_EQ(echomail.days.front().value, 1100);
  EXPECT_EQ(echomail.days.back().label, "day 40");
  DayChart connections = ConnectionDaysChart(history);
  EXPECT_EQ(connections.days.back().value, 40);
  EXPECT_NE(echomail.texts.id, connections.texts.id);

  EXPECT_EQ(echomail.days.back().axis_label, "day 40");  // not a date: shown whole

  history.days.resize(3);
  history.days[2].day = "2026-12-14";
  echomail = EchomailDaysChart(history);
  ASSERT_EQ(echomail.days.size(), 3u);
  EXPECT_EQ(echomail.days[2].label, "2026-12-14");
  EXPECT_EQ(echomail.days[2].axis_label, "12-14");
  // Texts a hand-written history may hold, dashes where a date has them or
  // a date's length: shown whole.
  for (const char* text : {"yesterday!", "1234567-9", "2026-1214"}) {
    history.days[2].day = text;
    EXPECT_EQ(EchomailDaysChart(history).days[2].axis_label, text);
  }
}

}  // namespace
}  // namespace hubtally
