#include "publish/report_tables.h"

#include <initializer_list>
#include <span>
#include <string_view>

#include "publish/html_text.h"
#include "report/page.h"

namespace hubtally {
namespace {

// A column of a table: its header, and whether it holds numbers (set to the
// right, in figures of one width).
struct Column {
  std::string_view heading;
  bool number = true;
};

void AppendTableStart(std::string& out, std::string_view id, std::string_view caption,
                      std::span<const Column> columns) {
  out.append("<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-labelledby=\"");
  out.append(id);
  out.append("-caption\"><table id=\"");
  out.append(id);
  out.append("\"><caption id=\"");
  out.append(id);
  out.append("-caption\">");
  out.append(caption);
  out.append("</caption>\n<thead><tr>");
  for (const Column& c : columns) {
    out.append(c.number ? "<th scope=\"col\" class=\"n\">" : "<th scope=\"col\">");
    out.append(c.heading);
    out.append("</th>");
  }
  out.append("</tr></thead>\n<tbody>\n");
}

// One row: the first cell heads the row; the cells are texts from the logs
// or numbers as the report prints them, escaped alike.
void AppendRow(std::string& out, std::span<const Column> columns,
               std::initializer_list<std::string_view> cells) {
  out.append("<tr>");
  auto column = columns.begin();
  bool first = true;
  for (std::string_view cell : cells) {
    const bool number = column != columns.end() && column->number;
    if (first) {
      out.append(number ? "<th scope=\"row\" class=\"n\">" : "<th scope=\"row\">");
    } else {
      out.append(number ? "<td class=\"n\">" : "<td>");
    }
    AppendHtmlText(out, cell);
    out.append(first ? "</th>" : "</td>");
    first = false;
    if (column != columns.end()) ++column;
  }
  out.append("</tr>\n");
}

void AppendTableEnd(std::string& out) { out.append("</tbody>\n</table></div>\n"); }

std::string Bytes(int64_t n) { return GroupedNumber(n); }

constexpr Column kEchoColumns[] = {
    {"Echo", false}, {"Network", false}, {"Inbound"}, {"Outbound"}, {"Dupes"}};
constexpr Column kNodeColumns[] = {{"Node", false}, {"Network", false}, {"Connections"},
                                   {"Messages in"}, {"Messages out"},   {"Bytes in"},
                                   {"Bytes out"}};
constexpr Column kMailerColumns[] = {{"Mailer", false}, {"Count"}};
constexpr Column kAddressColumns[] = {{"Zone"}, {"Net"}, {"Node"}, {"Network", false}, {"Matches"}};

}  // namespace

void AppendEchoTable(std::string& out, const EchoReport& report) {
  AppendTableStart(out, "echo-table", "Echomail per echo area", kEchoColumns);
  for (const EchoTally& e : report.rows) {
    const TrueEchoCounts n = e.true_counts();
    AppendRow(out, kEchoColumns,
              {e.echo, e.network, std::to_string(n.imported), std::to_string(n.exported),
               std::to_string(n.dupes)});
  }
  out.append("</tbody>\n<tfoot>");
  const TrueEchoCounts t = report.totals.true_counts();
  AppendRow(out, kEchoColumns,
            {"System Totals", "", std::to_string(t.imported), std::to_string(t.exported),
             std::to_string(t.dupes)});
  out.append("</tfoot>\n</table></div>\n");
}

void AppendNodeTable(std::string& out, const NodeReport& report) {
  AppendTableStart(out, "node-table", "Connections and traffic per node", kNodeColumns);
  auto counts_row = [&out](std::string_view node, std::string_view network, const NodeTally& t) {
    const TrueNodeCounts n = t.true_counts();
    AppendRow(out, kNodeColumns,
              {node, network, std::to_string(n.connections), std::to_string(n.messages_in),
               std::to_string(n.messages_out), Bytes(n.bytes_in), Bytes(n.bytes_out)});
  };
  for (const NodeReportRow& row : report.rows) counts_row(row.tally.node, row.network, row.tally);
  out.append("</tbody>\n<tfoot>");
  counts_row("Totals", "", report.totals);
  out.append("</tfoot>\n</table></div>\n");
}

void AppendMailerTable(std::string& out, const MailerReport& report) {
  AppendTableStart(out, "mailer-table", "Mailers seen", kMailerColumns);
  for (const MailerTally& m : report.rows) {
    AppendRow(out, kMailerColumns, {m.mailer, std::to_string(m.true_seen())});
  }
  AppendTableEnd(out);
}

void AppendAddressTable(std::string& out, const AddressReport& report) {
  AppendTableStart(out, "address-table", "Other networks announced", kAddressColumns);
  for (const AddressTally& a : report.rows) {
    AppendRow(out, kAddressColumns,
              {std::to_string(a.zone), std::to_string(a.net), std::to_string(a.node), a.network,
               std::to_string(a.true_seen())});
  }
  AppendTableEnd(out);
}

}  // namespace hubtally
