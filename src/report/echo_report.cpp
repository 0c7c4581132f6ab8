/*
 * Builds the echomail report in memory and then writes it out. MakeEchoReport settles which sorts
 * apply, orders the table by them and drops the rows not wanted. WriteEchoReport prints that
 * result without sorting or filtering again, and takes its sort headings from the same stored
 * choice.
 */
#include "report/echo_report.h"

#include <algorithm>
#include <string>

namespace hubtally {
namespace {

constexpr std::string_view kSeparator =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

bool Listed(const EchoExclusions& exclusions, const EchoTally& e) {
  auto in = [](const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  };
  return !e.echo.empty() && !in(exclusions.networks, e.network) && !in(exclusions.echoes, e.echo);
}

std::string CountsRow(std::string_view name, int32_t imported, int32_t exported, int32_t dupes) {
  std::string row;
  AppendPadded(row, name, 45);
  AppendPadded(row, std::to_string(imported), 12);
  AppendPadded(row, std::to_string(exported), 12);
  AppendPadded(row, std::to_string(dupes), 8);
  return row;
}

}  // namespace

EchoReport MakeEchoReport(std::vector<EchoTally> table, const EchoSorts& chosen,
                          const EchoExclusions& exclusions, const EchoTotals& totals,
                          std::string date) {
  EchoReport report{std::move(date), SortsApplied(chosen), {}, totals};
  std::vector<EchoTally> sorted = SortEchoes(std::move(table), report.sorts);
  // Filtering comes after sorting because the exchange passes can reorder ties depending on the
  // other entries. Incoming counts 5 (a), 5 (b), 9 (c) end as c, b, a, but without c they would
  // stay a, b.
  for (EchoTally& e : sorted) {
    if (Listed(exclusions, e)) report.rows.push_back(std::move(e));
  }
  return report;
}

void WriteEchoReport(ReportFile& out, const EchoReport& report, const PageTexts& page) {
  WriteHeading(out, "QVX Echomail Report", page, report.date);
  const EchoSorts& sorts = report.sorts;
  // These headings keep their own order, not the one the sorts ran in. With by_network and by_name
  // both set, both are printed, and the rows follow the network, which was sorted last.
  if (sorts.by_incoming) out.Line(Centre("Sorted by Incoming Messages"));
  if (sorts.by_network) out.Line(Centre("Sorted by Network"));
  if (sorts.by_dupes) out.Line(Centre("Sorted by Dupe Messages"));
  if (sorts.by_outgoing) out.Line(Centre("Sorted by Outgoing Messages"));
  if (sorts.by_name) out.Line(Centre("Sorted by Echo Name"));
  out.Line("");
  out.Line("");
  std::string titles;
  // 35 columns and the 10 spaces below put "Inbound" at column 45, where CountsRow starts its
  // first count. The next titles follow at 57 and 69, matching its widths of 12.
  AppendPadded(titles, "Echo Name", 35);
  out.Line(titles + "          Inbound     Outbound    Dupes");
  out.Line(kSeparator);
  out.Line("");
  for (const EchoTally& e : report.rows) {
    out.Line(CountsRow(e.echo, e.imported, e.exported, e.dupes));
  }
  out.Line(kSeparator);
  const EchoTotals& t = report.totals;
  out.Line(CountsRow("System Totals:", t.imported, t.exported, t.dupes));
  out.Line("");
  out.Line("");
  WriteFooter(out, page);
  out.Close();
}

}  // namespace hubtally
