/*
 * Feeds MetricsText with reports built by hand and compares what it writes, mostly the whole text,
 * so that the order of families, their header lines and the absence of anything else are checked
 * along with the numbers. The families every run has are kept in one constant, which the tests
 * append to what they expect or change for a failed run. MetricsInput is filled by position, so
 * its fields must keep their order; those left off at the end keep their defaults.
 */
#include "publish/metrics.h"

#include <gtest/gtest.h>

#include <string>

#include "support/node_row.h"

namespace hubtally {
namespace {

// Matches only a successful run that ends at 1797367976 and whose duration rounds to 0.052; the
// tests that use it pass 0.0523, 0.0521 or 0.052.
const std::string kRunFamilies =
    "# HELP hubtally_last_run_timestamp_seconds When the last run ended, in seconds since 1970.\n"
    "# TYPE hubtally_last_run_timestamp_seconds gauge\n"
    "hubtally_last_run_timestamp_seconds 1797367976\n"
    "# HELP hubtally_last_run_success 1 when the last run ended normally with every output "
    "written, 0 when it stopped on an error or an output could not be written.\n"
    "# TYPE hubtally_last_run_success gauge\n"
    "hubtally_last_run_success 1\n"
    "# HELP hubtally_run_duration_seconds How long the last run took, in seconds.\n"
    "# TYPE hubtally_run_duration_seconds gauge\n"
    "hubtally_run_duration_seconds 0.052\n";

TEST(MetricsTest, EveryFamilyOfARunOfAllModes) {
  EchoReport echo;
  // The numbers are imported, exported and dupes, in that order.
  echo.rows = {{"NIGHT_OWLS", "fidonet", 8, 37, 3}};
  NodeReport nodes;
  // The QWK networks share 999:999/999 in the report: one series, added up.
  nodes.rows = {NodeRow("0:0/0", "Unsecure", 4, 0, 0, 3596, 55414),
                NodeRow("999:999/999", "QWKNet", 9, 1291, 10, 2147483647, 0),
                NodeRow("999:999/999", "QWKNet", 3, 7, 3, 15313, 0)};
  // The double quotes in the name must come out with a backslash before each.
  MailerReport mailers{"", {{"Skerry/3.02 \"Win64\"", 4}}};
  // The fifth value of each entry is the count, 2 and 1 here; the last one shows nowhere in the
  // text. The second entry has an empty network name, which is still written as a label.
  std::vector<AddressTally> addresses = {{618, 2, 1, "wyrmnet", 2, 1}, {0, 0, 0, "", 1, 0}};
  // No links, hours or quiet hours are given, so their families must be missing from the text.
  const std::string text =
      MetricsText({&echo, &nodes, &mailers, &addresses, true, 1797367976, 0.0523});
  // The two 999:999/999 rows give 9 + 3 = 12 connections, 1291 + 7 = 1298 messages in, 10 + 3 = 13
  // out and 2147483647 + 15313 = 2147498960 bytes in, a sum that a signed 32-bit number could not
  // hold.
  EXPECT_EQ(text,
            "# HELP hubtally_echo_messages Echomail messages of each echo area the echomail "
            "report lists, by kind: imported, exported or dupes.\n"
            "# TYPE hubtally_echo_messages gauge\n"
            "hubtally_echo_messages{echo=\"NIGHT_OWLS\",network=\"fidonet\",kind=\"imported\"} 8\n"
            "hubtally_echo_messages{echo=\"NIGHT_OWLS\",network=\"fidonet\",kind=\"exported\"} 37\n"
            "hubtally_echo_messages{echo=\"NIGHT_OWLS\",network=\"fidonet\",kind=\"dupes\"} 3\n"
            "# HELP hubtally_node_connections Connections with each node of the node report "
            "(0:0/0: those that gave no address; 999:999/999: the QWK networks together).\n"
            "# TYPE hubtally_node_connections gauge\n"
            "hubtally_node_connections{node=\"0:0/0\"} 4\n"
            "hubtally_node_connections{node=\"999:999/999\"} 12\n"
            "# HELP hubtally_node_messages Messages received from (in) and sent to (out) each "
            "node.\n"
            "# TYPE hubtally_node_messages gauge\n"
            "hubtally_node_messages{node=\"0:0/0\",direction=\"in\"} 0\n"
            "hubtally_node_messages{node=\"0:0/0\",direction=\"out\"} 0\n"
            "hubtally_node_messages{node=\"999:999/999\",direction=\"in\"} 1298\n"
            "hubtally_node_messages{node=\"999:999/999\",direction=\"out\"} 13\n"
            "# HELP hubtally_node_bytes Bytes received from (in) and sent to (out) each node.\n"
            "# TYPE hubtally_node_bytes gauge\n"
            "hubtally_node_bytes{node=\"0:0/0\",direction=\"in\"} 3596\n"
            "hubtally_node_bytes{node=\"0:0/0\",direction=\"out\"} 55414\n"
            "hubtally_node_bytes{node=\"999:999/999\",direction=\"in\"} 2147498960\n"
            "hubtally_node_bytes{node=\"999:999/999\",direction=\"out\"} 0\n"
            "# HELP hubtally_mailer_seen Times each mailer program was named by a remote system.\n"
            "# TYPE hubtally_mailer_seen gauge\n"
            "hubtally_mailer_seen{mailer=\"Skerry/3.02 \\\"Win64\\\"\"} 4\n"
            "# HELP hubtally_address_seen Times each network address was announced with each "
            "network name.\n"
            "# TYPE hubtally_address_seen gauge\n"
            "hubtally_address_seen{zone=\"618\",net=\"2\",node=\"1\",network=\"wyrmnet\"} 2\n"
            "hubtally_address_seen{zone=\"0\",net=\"0\",node=\"0\",network=\"\"} 1\n" +
                kRunFamilies);
}  // namespace hubtally

// Where a count wrapped at 32 bits in the tally files and reports, the
// series hold what was counted.
TEST(MetricsTest, EverySeriesHoldsTheTrueCount) {
  EchoReport echo;
  echo.rows = {{"NIGHT_OWLS", "fidonet", 8, 37, 3}};
  // One wrap stands for 4294967296, so 37 exported must be written as 4294967333.
  echo.rows[0].wraps.exported = 1;
  NodeReport nodes;
  // The -1 is a count that wrapped into the negative: with its one wrap it is 4294967296 - 1 =
  // 4294967295.
  nodes.rows = {NodeRow("1:3641/1", "fidonet", 4, 0, 0, 3596, -1),
                NodeRow("999:999/999", "QWKNet", 9, 1291, 10, 2147483647, 0),
                NodeRow("999:999/999", "QWKNet", 3, 7, 3, 15313, 0)};
  nodes.rows[0].tally.wraps.bytes_out = 1;
  // Only the second of the two rows that share a name has wrapped, so the wrap must be undone for
  // each row before the rows are added: 2147483647 + (15313 + 4294967296) = 6442466256.
  nodes.rows[2].tally.wraps.bytes_in = 1;
  MailerReport mailers{"", {{"binkd", 4}}};
  // More than one wrap: 3 * 4294967296 + 4 = 12884901892.
  mailers.rows[0].wraps = 3;
  // The lowest 32-bit value with one wrap is the first count past the signed range: -2147483648 +
  // 4294967296 = 2147483648.
  std::vector<AddressTally> addresses = {{618, 2, 1, "wyrmnet", INT32_MIN, 1}};
  addresses[0].wraps = 1;
  const std::string text = MetricsText({&echo, &nodes, &mailers, &addresses, true, 0, 0});
  // Each string ends with its line feed, so a number with further digits would not match.
  for (const char* series :
       {"hubtally_echo_messages{echo=\"NIGHT_OWLS\",network=\"fidonet\",kind=\"exported\"} "
        "4294967333\n",
        "hubtally_node_bytes{node=\"1:3641/1\",direction=\"out\"} 4294967295\n",
        "hubtally_node_bytes{node=\"999:999/999\",direction=\"in\"} 6442466256\n",
        "hubtally_mailer_seen{mailer=\"binkd\"} 12884901892\n",
        "hubtally_address_seen{zone=\"618\",net=\"2\",node=\"1\",network=\"wyrmnet\"} "
        "2147483648\n"}) {
    EXPECT_NE(text.find(series), std::string::npos) << series;
  }
}

TEST(MetricsTest, ARunOfNoModeOrAnErrorStopHasOnlyTheRunsOwnFamilies) {
  EXPECT_EQ(MetricsText({nullptr, nullptr, nullptr, nullptr, true, 1797367976, 0.0521}),
            kRunFamilies);
  std::string stopped = kRunFamilies;
  // The line feed in the search text matters: the HELP line also holds "_success 1", but followed
  // by " when". The 11 is the length of the text replaced, line feed included.
  stopped.replace(stopped.find("_success 1\n"), 11, "_success 0\n");
  // Three decimals are written even for 12.5, so "12.500" takes the place of the 5 characters of
  // "0.052".
  stopped.replace(stopped.find("0.052"), 5, "12.500");
  EXPECT_EQ(MetricsText({nullptr, nullptr, nullptr, nullptr, false, 1797367976, 12.5}), stopped);
  // A mode that ran with nothing to list keeps its family, without series.
  MailerReport none;
  // The pointer is set though the report is empty, and it is the pointer that decides whether the
  // family appears.
  EXPECT_EQ(MetricsText({nullptr, nullptr, &none, nullptr, true, 1797367976, 0.052}),
            "# HELP hubtally_mailer_seen Times each mailer program was named by a remote system.\n"
            "# TYPE hubtally_mailer_seen gauge\n" +
                kRunFamilies);
}

TEST(MetricsTest, ExpectedLinksSessionsByHourAndQuietHours) {
  // Without them, nothing of them: the file as before.
  EXPECT_EQ(MetricsText({nullptr, nullptr, nullptr, nullptr, true, 1797367976, 0.052, nullptr,
                         nullptr, std::nullopt}),
            kRunFamilies);
  const std::vector<std::string> none;
  EXPECT_EQ(MetricsText({nullptr, nullptr, nullptr, nullptr, true, 1797367976, 0.052, &none}),
            kRunFamilies);

  // A link's name is a label value like any other, escaped.
  const std::vector<std::string> links = {"1:3641/20", "a\"b\\\x82"};
  SessionHours hours;
  // The first and the last hour, so that a shift by one slot would show at either end.
  hours.answered[0] = 3;
  hours.polled[23] = 2;
  hours.answered_unstamped = 7;  // in no hour, and no series
  // The links go with the node families: without the N mode's connections
  // to hold them against, none.
  EXPECT_EQ(MetricsText({nullptr, nullptr, nullptr, nullptr, true, 1797367976, 0.052, &links}),
            kRunFamilies);
  // A report without rows still counts as an N mode that ran: it yields the header lines of the
  // three node families and lets the links through.
  const NodeReport no_nodes;
  std::string node_families =
      MetricsText({nullptr, &no_nodes, nullptr, nullptr, true, 1797367976, 0.052});
  // Cuts off the tail that every run has and leaves the node families alone. This works because
  // the run above has the end values of kRunFamilies, so the tail is exactly that long.
  node_families.resize(node_families.size() - kRunFamilies.size());
  // The three last values are the links, the session hours and the number of quiet hours.
  const std::string text = MetricsText(
      {nullptr, &no_nodes, nullptr, nullptr, true, 1797367976, 0.052, &links, &hours, 4});
  const std::string sessions_help =
      "# HELP hubtally_sessions Sessions in each hour of the day by their time stamps: answered "
      "by the board's server, or polls it made.\n# TYPE hubtally_sessions gauge\n";
  // The second link shows the escapes side by side: its quote gets one backslash, its own
  // backslash becomes four, and the byte 82 becomes two backslashes and x82.
  std::string want =
      node_families +
      "# HELP hubtally_link_expected 1 for each link expected to connect every day (Link= in "
      "qvx.ini).\n# TYPE hubtally_link_expected gauge\n"
      "hubtally_link_expected{node=\"1:3641/20\"} 1\n"
      "hubtally_link_expected{node=\"a\\\"b\\\\\\\\\\\\x82\"} 1\n" +
      sessions_help;
  // Both kinds are expected for all 24 hours, zeros included, with "answered" ahead of "polled"
  // within an hour.
  for (int h = 0; h < 24; ++h) {
    const std::string hour = (h < 10 ? "0" : "") + std::to_string(h);
    want +=
        "hubtally_sessions{hour=\"" + hour + "\",kind=\"answered\"} " + (h == 0 ? "3" : "0") + "\n";
    want +=
        "hubtally_sessions{hour=\"" + hour + "\",kind=\"polled\"} " + (h == 23 ? "2" : "0") + "\n";
  }
  // The quiet hours come after the sessions and ahead of the run's own families, the order in
  // which MetricsText appends them.
  want +=
      "# HELP hubtally_quiet_hour_slots Hours of the backup day with no session where the 28 days "
      "before mostly had some, in runs of at least two.\n# TYPE hubtally_quiet_hour_slots gauge\n"
      "hubtally_quiet_hour_slots 4\n" +
      kRunFamilies;
  // Compared as a whole, so the 7 sessions without an hour would show if they were added to any
  // series.
  EXPECT_EQ(text, want);
  // None named is a 0, not a missing family.
  EXPECT_NE(MetricsText({nullptr, nullptr, nullptr, nullptr, true, 0, 0, nullptr, nullptr, 0})
                .find("\nhubtally_quiet_hour_slots 0\n"),
            std::string::npos);
}

}  // namespace
}  // namespace hubtally
