#include "report/echo_report.h"

#include <algorithm>
#include <string>

#include "report/echo_sort.h"
#include "report/exchange_sort.h"
#include "report/page.h"

namespace hubtally {
namespace {

constexpr std::string_view kSeparator =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

bool Listed(const Run& run, const ECHORECORD& e) {
  auto in = [](const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  };
  return !e.E_NAME.empty() && !in(run.NETWORKEXCLUDE, e.E_DOMAIN) && !in(run.ECHOEXCLUDE, e.E_NAME);
}

std::string CountsRow(std::string_view name, int32_t in, int32_t out, int32_t dupe) {
  std::string row;
  AppendPadded(row, name, 45);
  AppendPadded(row, std::to_string(in), 12);
  AppendPadded(row, std::to_string(out), 12);
  AppendPadded(row, std::to_string(dupe), 8);
  return row;
}

}  // namespace

std::vector<ECHORECORD> REPORTSORT(Run& run) {
  if (!run.ESORTMESS && !run.ESORTNET && !run.ESORTDUPE && !run.ESORTOUT && !run.ESORTECHO) {
    run.ESORTMESS = true;
  }
  std::vector<ECHORECORD> table = MirroredRecords<EchoCodec>::Load(kEchoFile, 1, run.LASTREC);
  EchoSortKeys keys = MakeEchoSortKeys(table);
  std::vector<uint32_t> order = TableOrder(table.size());
  if (run.ESORTDUPE) SortByDupes(order, keys);
  if (run.ESORTMESS) SortByIncoming(order, keys);
  if (run.ESORTECHO) SortByName(order, keys);
  if (run.ESORTOUT) SortByOutgoing(order, keys);
  if (run.ESORTNET) SortByNetwork(order, keys);

  std::vector<ECHORECORD> SORTDATA;
  SORTDATA.reserve(table.size());
  for (uint32_t k : order) SORTDATA.push_back(std::move(table[k]));
  return SORTDATA;
}

void ECHOREPORT(Run& run, const std::vector<ECHORECORD>& SORTDATA) {
  ReportFile out("echorpt.rpt");
  run.LOGFILE.Line(" Generating Report");
  WriteHeading(out, "QVX Echomail Report", run, run.ECHODATE);
  if (run.ESORTMESS) out.Line(Centre("Sorted by Incoming Messages"));
  if (run.ESORTNET) out.Line(Centre("Sorted by Network"));
  if (run.ESORTDUPE) out.Line(Centre("Sorted by Dupe Messages"));
  if (run.ESORTOUT) out.Line(Centre("Sorted by Outgoing Messages"));
  if (run.ESORTECHO) out.Line(Centre("Sorted by Echo Name"));
  out.Line("");
  out.Line("");
  std::string titles;
  AppendPadded(titles, "Echo Name", 35);
  out.Line(titles + "          Inbound     Outbound    Dupes");
  out.Line(kSeparator);
  out.Line("");
  for (const ECHORECORD& e : SORTDATA) {
    if (Listed(run, e)) out.Line(CountsRow(e.E_NAME, e.E_ICOUNT, e.E_OCOUNT, e.E_DUPE));
  }
  out.Line(kSeparator);
  out.Line(CountsRow("System Totals:", run.TOTALIN, run.TOTALOUT, run.TOTALDUPE));
  out.Line("");
  out.Line("");
  WriteFooter(out, run);
  out.Close();
}

}  // namespace hubtally
