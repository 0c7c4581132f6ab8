/*
 * Turns a table of node tallies into a fixed-column text report in two stages. MakeNodeReport has
 * SortNodes swap special names for marker addresses and put the table in address order, then adds
 * up the totals and gives each kept node a network name. WriteNodeReport only lays out the
 * finished result. The marker texts set while sorting are compared again when the rows are built,
 * so both steps must use the same constants.
 */
#include "report/node_report.h"

#include <string>
#include <tuple>

#include "base/number.h"
#include "base/text_field.h"
#include "report/exchange_sort.h"

namespace hubtally {
namespace {

constexpr std::string_view kUnsecure = "0:0/0";
constexpr std::string_view kQwkNet = "999:999/999";

// Zone, net and node of an address text: the text split at every ":" and
// "/", fields one to three read as whole numbers.
std::tuple<int32_t, int32_t, int32_t> AddressKey(std::string_view text) {
  int32_t field[3] = {0, 0, 0};
  for (int32_t& f : field) {
    size_t end = text.find_first_of(":/");
    f = ReadWholeNumber(text.substr(0, end));
    // Stops before npos + 1 wraps to 0, which would read the same text again: "5" would give 5, 5,
    // 5 instead of 5, 0, 0.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {field[0], field[1], field[2]};
}

// The counts of a node line: connections, messages, grouped sizes.
void AppendCounts(std::string& line, const NodeTally& n) {
  AppendPadded(line, std::to_string(n.connections), 5);
  line.append("   ");
  AppendPadded(line, std::to_string(n.messages_in), 5);
  line.append("   ");
  AppendPadded(line, std::to_string(n.messages_out), 5);
  line.append("   ");
  // A size of up to 10 characters, such as 99,999,999, keeps the columns aligned; 100,000,000 has
  // 11 and pushes the rest of the line right.
  AppendPadded(line, WithThousandsSeparators(std::to_string(n.bytes_in)), 10);
  line.append("   ");
  AppendPadded(line, WithThousandsSeparators(std::to_string(n.bytes_out)), 10);
}

std::string NodeLine(const NodeReportRow& row) {
  std::string line = " ";
  AppendPadded(line, row.tally.node, 11);
  line.append("   ");
  AppendPadded(line, row.network, 8);
  line.append("   ");
  AppendCounts(line, row.tally);
  return line;
}

bool AllZero(const NodeTally& n) {
  return n.connections == 0 && n.messages_in == 0 && n.messages_out == 0 && n.bytes_in == 0 &&
         n.bytes_out == 0;
}

}  // namespace

void SortNodes(std::vector<NodeTally>& table, std::vector<std::string>* names) {
  std::vector<std::tuple<int32_t, int32_t, int32_t>> keys;
  keys.reserve(table.size());
  if (names != nullptr) {
    names->clear();
    // Copied before the loop below overwrites the names, since "999:999/999" no longer tells which
    // network it stood for.
    for (const NodeTally& n : table) names->push_back(n.node);
  }
  for (NodeTally& n : table) {
    if (n.node.empty()) {
      n.node = kUnsecure;
    } else if (Holds(n.node, "net") || Holds(n.node, "Net")) {
      n.node = kQwkNet;
    }
    keys.push_back(AddressKey(n.node));
  }
  // The keys stay in the table's old order and only indices are exchanged. The same order then
  // rearranges table and names, so place i means the same node in both.
  std::vector<uint32_t> order = TableOrder(table.size());
  // Zone, net and node compared in turn make a strict weak order.
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return keys[a] > keys[b]; });
  table = Reordered(std::move(table), order);
  if (names != nullptr) *names = Reordered(std::move(*names), order);
}

NodeReport MakeNodeReport(std::vector<NodeTally> table, const OwnAddresses& own, std::string date) {
  NodeReport report{std::move(date), {}, {}};
  std::vector<std::string> names;
  SortNodes(table, &names);
  for (size_t i = 0; i < table.size(); ++i) {
    NodeTally& n = table[i];
    // Counted before n is moved into its row below.
    AddNodeCounts(report.totals, n);
    if (n.node == kUnsecure && AllZero(n)) continue;
    std::string network = NetworkOfZone(own, n.node, "");
    if (n.node == kUnsecure) network = "Unsecure";
    if (n.node == kQwkNet) network = "QWKNet";
    report.rows.push_back({std::move(n), std::move(network), std::move(names[i])});
  }
  return report;
}

void WriteNodeReport(ReportFile& out, const NodeReport& report, const PageTexts& page) {
  WriteHeading(out, "QVX Node Connection Summary", page, report.date);
  out.Line("");
  out.Line("                                  In      Out     In           Out");
  out.Line(" Node          Network    Connect Message Message Size         Size ");
  WriteRule(out);
  out.Line("");
  for (const NodeReportRow& row : report.rows) out.Line(NodeLine(row));
  out.Line("");
  WriteRule(out);
  std::string totals = " ";
  AppendPadded(totals, "Totals: ", 11);
  // The 14 spaces stand for the gap, network and gap of NodeLine (3 + 8 + 3), so the totals fall
  // under the counts.
  totals.append(14, ' ');
  AppendCounts(totals, report.totals);
  out.Line(totals);
  out.Line("");
  out.Line("");
  WriteFooter(out, page);
  // Close writes the lines still buffered; the destructor alone would close the file without them.
  out.Close();
}

}  // namespace hubtally
