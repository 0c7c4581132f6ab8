/*
 * Writes the four reports as HTML tables, appending to the caller's string. Each function opens a
 * table with its column list, adds one row per report row in the report's order, and closes it.
 * Echoes and nodes end with a totals row in the table's foot; mailers and addresses have none.
 * Counts come from the true_ functions of the tallies, and links from page_links.
 */
#include "publish/report_tables.h"

#include <string_view>

#include "publish/html_table.h"
#include "report/page.h"

namespace hubtally {
namespace {

std::string Bytes(int64_t n) { return GroupedNumber(n); }

// "false" marks the columns that hold text; number columns leave the default. The cells of a row
// are matched to these by position, so a column added or moved here must be added or moved in the
// rows below.
constexpr TableColumn kEchoColumns[] = {
    {"Echo", false}, {"Network", false}, {"Inbound"}, {"Outbound"}, {"Dupes"}};
constexpr TableColumn kNodeColumns[] = {{"Node", false}, {"Network", false}, {"Connections"},
                                        {"Messages in"}, {"Messages out"},   {"Bytes in"},
                                        {"Bytes out"}};
constexpr TableColumn kMailerColumns[] = {{"Mailer", false}, {"Count"}};
constexpr TableColumn kAddressColumns[] = {
    {"Zone"}, {"Net"}, {"Node"}, {"Network", false}, {"Matches"}};

}  // namespace

void AppendEchoTable(std::string& out, const EchoReport& report, const PageLinks* links) {
  AppendTableStart(out, "echo-table", "Echomail per echo area", kEchoColumns);
  for (const EchoTally& e : report.rows) {
    const TrueEchoCounts n = e.true_counts();
    AppendTableRow(out, kEchoColumns,
                   {e.echo, e.network, std::to_string(n.imported), std::to_string(n.exported),
                    std::to_string(n.dupes)},
                   EchoPageLink(links, e.echo));
  }
  // The foot has its own closing call, AppendTableFootEnd; AppendTableEnd is for the tables
  // without totals.
  AppendTableFootStart(out);
  const TrueEchoCounts t = report.totals.true_counts();
  AppendTableRow(out, kEchoColumns,
                 {"System Totals", "", std::to_string(t.imported), std::to_string(t.exported),
                  std::to_string(t.dupes)});
  AppendTableFootEnd(out);
}

void AppendNodeTable(std::string& out, const NodeReport& report, const PageLinks* links) {
  AppendTableStart(out, "node-table", "Connections and traffic per node", kNodeColumns);
  // Shared by the node rows and the totals row, so that both fill the seven columns in the same
  // order.
  auto counts_row = [&out](std::string_view node, std::string_view network, const NodeTally& t,
                           std::string_view link) {
    const TrueNodeCounts n = t.true_counts();
    AppendTableRow(out, kNodeColumns,
                   {node, network, std::to_string(n.connections), std::to_string(n.messages_in),
                    std::to_string(n.messages_out), Bytes(n.bytes_in), Bytes(n.bytes_out)},
                   link);
  };
  for (const NodeReportRow& row : report.rows) {
    // The cell shows the tally's node, but the page is looked up by row.name. The link is a
    // temporary string that lives until this call returns, which is long enough for the
    // string_view parameter.
    counts_row(row.tally.node, row.network, row.tally, NodePageLink(links, row.name));
  }
  AppendTableFootStart(out);
  counts_row("Totals", "", report.totals, {});
  AppendTableFootEnd(out);
}

void AppendMailerTable(std::string& out, const MailerReport& report) {
  AppendTableStart(out, "mailer-table", "Mailers seen", kMailerColumns);
  for (const MailerTally& m : report.rows) {
    AppendTableRow(out, kMailerColumns, {m.mailer, std::to_string(m.true_seen())});
  }
  AppendTableEnd(out);
}

void AppendAddressTable(std::string& out, const AddressReport& report) {
  AppendTableStart(out, "address-table", "Other networks announced", kAddressColumns);
  for (const AddressTally& a : report.rows) {
    AppendTableRow(out, kAddressColumns,
                   {std::to_string(a.zone), std::to_string(a.net), std::to_string(a.node),
                    a.network, std::to_string(a.true_seen())});
  }
  AppendTableEnd(out);
}

}  // namespace hubtally
