/*
 * Builds the text of the metrics file in one string, family by family. MetricsText looks at which
 * inputs are present and calls an appender for each; the appender writes the family's header lines
 * and then its samples through AppendSample, which escapes the label values. Counts are taken from
 * the report rows as true 64-bit values, and node rows are first added up by name. Since
 * everything is appended, the order of the calls is the order in the file, and a family's samples
 * must be finished before the next header.
 */
#include "publish/metrics.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

#include "publish/label_value.h"

namespace hubtally {
namespace {

// Call it once for a family, ahead of its samples, as the text format wants. Name and help are
// written as they are, so the help must hold no line feed and no backslash.
void AppendFamily(std::string& out, std::string_view name, std::string_view help) {
  out.append("# HELP ");
  out.append(name);
  out.append(" ");
  out.append(help);
  out.append("\n# TYPE ");
  out.append(name);
  out.append(" gauge\n");
}

// A label of a sample: `name="value"`, the value from a log (escaped) or one
// of our own words.
struct Label {
  // Both are views: the strings behind them must live until AppendSample returns.
  std::string_view name;
  std::string_view value;
};

void AppendSample(std::string& out, std::string_view family, std::initializer_list<Label> labels,
                  int64_t value) {
  out.append(family);
  // Without labels the braces go too, as in `hubtally_last_run_success 1`.
  if (labels.size() > 0) {
    out.append("{");
    bool first = true;
    for (const Label& l : labels) {
      if (!first) out.append(",");
      first = false;
      out.append(l.name);
      out.append("=\"");
      // Only the value is escaped; family and label names must already be valid in the format.
      AppendLabelValue(out, l.value);
      out.append("\"");
    }
    out.append("}");
  }
  out.append(" ");
  out.append(std::to_string(value));
  out.append("\n");
}

void AppendEchoes(std::string& out, const EchoReport& report) {
  constexpr std::string_view kFamily = "hubtally_echo_messages";
  AppendFamily(out, kFamily,
               "Echomail messages of each echo area the echomail report lists, by kind: "
               "imported, exported or dupes.");
  for (const EchoTally& e : report.rows) {
    // The true counts put back what wrapped at 32 bits: 37 exported with one wrap becomes 37 +
    // 4294967296 = 4294967333.
    const TrueEchoCounts n = e.true_counts();
    AppendSample(out, kFamily, {{"echo", e.echo}, {"network", e.network}, {"kind", "imported"}},
                 n.imported);
    AppendSample(out, kFamily, {{"echo", e.echo}, {"network", e.network}, {"kind", "exported"}},
                 n.exported);
    AppendSample(out, kFamily, {{"echo", e.echo}, {"network", e.network}, {"kind", "dupes"}},
                 n.dupes);
  }
}

// A node's counts, those of every report row of its name added up.
struct NodeSums {
  // A view of the name in the report row, so the sums must not outlive the report.
  std::string_view node;
  int64_t connections = 0, messages_in = 0, messages_out = 0, bytes_in = 0, bytes_out = 0;
};

// The sums stand in the order in which the names first appear in the report; the map only finds a
// name's place in the vector, so its own order never reaches the file.
std::vector<NodeSums> SumByNode(const NodeReport& report) {
  std::vector<NodeSums> sums;
  std::unordered_map<std::string_view, size_t> by_node;
  for (const NodeReportRow& row : report.rows) {
    const TrueNodeCounts n = row.tally.true_counts();
    // The size is the index a new entry is about to get; for a known name the stored index stays.
    // Rows 0:0/0, 999:999/999, 999:999/999 thus get 0, 1, 1.
    auto [at, added] = by_node.try_emplace(row.tally.node, sums.size());
    if (added) sums.push_back({row.tally.node});
    // Taken only after the push_back, which may move the entries and leave an earlier reference
    // dangling.
    NodeSums& s = sums[at->second];
    s.connections += n.connections;
    s.messages_in += n.messages_in;
    s.messages_out += n.messages_out;
    s.bytes_in += n.bytes_in;
    s.bytes_out += n.bytes_out;
  }
  return sums;
}

void AppendNodes(std::string& out, const NodeReport& report) {
  // Added up once and then walked once for each family, because the samples of one family must
  // stand together. Two samples with the same labels would be the same series twice, hence the
  // sums.
  const std::vector<NodeSums> sums = SumByNode(report);
  constexpr std::string_view kConnections = "hubtally_node_connections";
  constexpr std::string_view kMessages = "hubtally_node_messages";
  constexpr std::string_view kBytes = "hubtally_node_bytes";
  AppendFamily(out, kConnections,
               "Connections with each node of the node report (0:0/0: those that gave no "
               "address; 999:999/999: the QWK networks together).");
  for (const NodeSums& s : sums) AppendSample(out, kConnections, {{"node", s.node}}, s.connections);
  AppendFamily(out, kMessages, "Messages received from (in) and sent to (out) each node.");
  for (const NodeSums& s : sums) {
    AppendSample(out, kMessages, {{"node", s.node}, {"direction", "in"}}, s.messages_in);
    AppendSample(out, kMessages, {{"node", s.node}, {"direction", "out"}}, s.messages_out);
  }
  AppendFamily(out, kBytes, "Bytes received from (in) and sent to (out) each node.");
  for (const NodeSums& s : sums) {
    AppendSample(out, kBytes, {{"node", s.node}, {"direction", "in"}}, s.bytes_in);
    AppendSample(out, kBytes, {{"node", s.node}, {"direction", "out"}}, s.bytes_out);
  }
}

void AppendMailers(std::string& out, const MailerReport& report) {
  constexpr std::string_view kFamily = "hubtally_mailer_seen";
  // Written even when the report has no rows, so that a mode that ran and found nothing differs
  // from one that did not run.
  AppendFamily(out, kFamily, "Times each mailer program was named by a remote system.");
  for (const MailerTally& m : report.rows)
    AppendSample(out, kFamily, {{"mailer", m.mailer}}, m.true_seen());
}

void AppendAddresses(std::string& out, const std::vector<AddressTally>& addresses) {
  constexpr std::string_view kFamily = "hubtally_address_seen";
  AppendFamily(out, kFamily, "Times each network address was announced with each network name.");
  for (const AddressTally& a : addresses) {
    // Labels hold views, so the numbers need strings that live through the call.
    const std::string zone = std::to_string(a.zone), net = std::to_string(a.net),
                      node = std::to_string(a.node);
    AppendSample(out, kFamily,
                 {{"zone", zone}, {"net", net}, {"node", node}, {"network", a.network}},
                 a.true_seen());
  }
}

void AppendExpectedLinks(std::string& out, const std::vector<std::string>& links) {
  constexpr std::string_view kFamily = "hubtally_link_expected";
  AppendFamily(out, kFamily, "1 for each link expected to connect every day (Link= in qvx.ini).");
  // The sample's value says nothing beyond 1; the `node` label carries the link. It has the label
  // name that the connections family uses, and a link matches there only if it is spelled as the
  // node report spells the node.
  for (const std::string& link : links) AppendSample(out, kFamily, {{"node", link}}, 1);
}

void AppendSessions(std::string& out, const SessionHours& hours) {
  constexpr std::string_view kFamily = "hubtally_sessions";
  AppendFamily(out, kFamily,
               "Sessions in each hour of the day by their time stamps: answered by the "
               "board's server, or polls it made.");
  for (int32_t h = 0; h < kHoursOfDay; ++h) {
    // Two digits, so 7 gives "07" and 23 gives "23". The braces make a string of these two
    // characters; parentheses would take them as a count and a character.
    const std::string hour = {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10)};
    const auto at = static_cast<size_t>(h);
    // An hour without sessions is written as 0, so the set of series stays the same from run to
    // run.
    AppendSample(out, kFamily, {{"hour", hour}, {"kind", "answered"}}, hours.answered[at]);
    AppendSample(out, kFamily, {{"hour", hour}, {"kind", "polled"}}, hours.polled[at]);
  }
}

// Three decimals: 0.0523 gives "0.052" and 12.5 gives "12.500". to_chars ignores the locale, so
// the decimal sign is always a point, and it writes no terminating NUL, hence the string from a
// range. A number too long for the buffer gives "0".
std::string Seconds(double seconds) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3);
  return error == std::errc() ? std::string(text, end) : "0";
}

}  // namespace

std::string MetricsText(const MetricsInput& in) {
  std::string out;
  if (in.echo) AppendEchoes(out, *in.echo);
  if (in.nodes) AppendNodes(out, *in.nodes);
  if (in.mailers) AppendMailers(out, *in.mailers);
  if (in.addresses) AppendAddresses(out, *in.addresses);
  // With the node families only: a run without the N mode writes no
  // connections for the alert to hold the expected links against.
  if (in.nodes && in.expected_links && !in.expected_links->empty()) {
    // An empty list leaves out the header lines as well, unlike an empty report.
    AppendExpectedLinks(out, *in.expected_links);
  }
  if (in.session_hours) AppendSessions(out, *in.session_hours);
  // Asks whether a number is there, not whether it is above 0: a count of 0 is written.
  if (in.quiet_hours) {
    AppendFamily(out, "hubtally_quiet_hour_slots",
                 "Hours of the backup day with no session where the 28 days before mostly "
                 "had some, in runs of at least two.");
    AppendSample(out, "hubtally_quiet_hour_slots", {}, *in.quiet_hours);
  }
  // From here on nothing depends on the modes; these three families end every file.
  AppendFamily(out, "hubtally_last_run_timestamp_seconds",
               "When the last run ended, in seconds since 1970.");
  AppendSample(out, "hubtally_last_run_timestamp_seconds", {}, in.end_time);
  AppendFamily(out, "hubtally_last_run_success",
               "1 when the last run ended normally with every output written, 0 when it "
               "stopped on an error or an output could not be written.");
  AppendSample(out, "hubtally_last_run_success", {}, in.success ? 1 : 0);
  AppendFamily(out, "hubtally_run_duration_seconds", "How long the last run took, in seconds.");
  // Written by hand, because AppendSample takes whole numbers only.
  out.append("hubtally_run_duration_seconds ");
  out.append(Seconds(in.duration_seconds));
  out.append("\n");
  return out;
}

}  // namespace hubtally
