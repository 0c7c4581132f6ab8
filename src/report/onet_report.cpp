#include "report/onet_report.h"

#include <string>
#include <tuple>

#include "report/exchange_sort.h"
#include "report/page.h"

namespace hubtally {
namespace {

std::string ListingRow(const OTHERNETS& e) {
  std::string row = " ";
  AppendPadded(row, std::to_string(e.ZONE), 5);
  row.push_back(' ');
  AppendPadded(row, std::to_string(e.NET), 10);
  row.push_back(' ');
  AppendPadded(row, std::to_string(e.NODE), 10);
  row.push_back(' ');
  AppendPadded(row, e.DOMAIN, 15);
  row.push_back(' ');
  row.append(std::to_string(e.MATCHED));
  return row;
}

}  // namespace

void SortByAddress(std::vector<OTHERNETS>& ONETDATA) {
  auto key = [&](uint32_t k) {
    const OTHERNETS& e = ONETDATA[k];
    return std::tie(e.ZONE, e.NET, e.NODE);
  };
  std::vector<uint32_t> order = TableOrder(ONETDATA.size());
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return key(a) > key(b); });
  std::vector<OTHERNETS> sorted;
  sorted.reserve(ONETDATA.size());
  for (uint32_t k : order) sorted.push_back(std::move(ONETDATA[k]));
  ONETDATA = std::move(sorted);
}

void MarkRepeats(std::vector<OTHERNETS>& ONETDATA) {
  // Marking every later entry of an earlier entry's zone and net, pair by
  // pair in place, leaves exactly the first entry of each zone:net pair with
  // its zone (a marked entry only marks entries already marked). After the
  // sort the entries of one pair stand together, so one look back does it.
  for (size_t b = ONETDATA.size(); b-- > 1;) {
    const OTHERNETS& before = ONETDATA[b - 1];
    if (before.ZONE == ONETDATA[b].ZONE && before.NET == ONETDATA[b].NET) ONETDATA[b].ZONE = 0;
  }
}

std::vector<OTHERNETS> ONETSORT(Run& run) {
  std::vector<OTHERNETS> ONETDATA = MirroredRecords<OnetCodec>::Load(kOnetFile, 1, run.LASTREC);
  SortByAddress(ONETDATA);
  MarkRepeats(ONETDATA);
  return ONETDATA;
}

void OTHERNETREPORT(Run& run, const std::vector<OTHERNETS>& ONETDATA) {
  ReportFile out("onetrpt.rpt");
  run.LOGFILE.SectionStart(" Generating Other Network Report");
  WriteHeading(out, "QVX Other Network Listing", run, run.ECHODATE);
  out.Line("");
  out.Line("           Zone                     Domain              Matches");
  WriteRule(out);
  out.Line("");
  for (const OTHERNETS& e : ONETDATA) {
    if (e.ZONE != 0) out.Line(ListingRow(e));
  }
  out.Line("");
  WriteRule(out);
  out.Line("");
  WriteFooter(out, run);
  out.Close();
}

}  // namespace hubtally
