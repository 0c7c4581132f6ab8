#include "report/address_report.h"

#include <string>
#include <tuple>

#include "report/exchange_sort.h"

namespace hubtally {
namespace {

std::string ListingRow(const AddressTally& e) {
  std::string row = " ";
  AppendPadded(row, std::to_string(e.zone), 5);
  row.push_back(' ');
  AppendPadded(row, std::to_string(e.net), 10);
  row.push_back(' ');
  AppendPadded(row, std::to_string(e.node), 10);
  row.push_back(' ');
  AppendPadded(row, e.network, 15);
  row.push_back(' ');
  row.append(std::to_string(e.seen));
  return row;
}

}  // namespace

void SortByAddress(std::vector<AddressTally>& table) {
  auto key = [&](uint32_t k) {
    const AddressTally& e = table[k];
    return std::tie(e.zone, e.net, e.node);
  };
  std::vector<uint32_t> order = TableOrder(table.size());
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return key(a) > key(b); });
  table = Reordered(std::move(table), order);
}

void MarkRepeats(std::vector<AddressTally>& table) {
  // Marking every later entry of an earlier entry's zone and net, pair by
  // pair in place, leaves exactly the first entry of each zone:net pair with
  // its zone (a marked entry only marks entries already marked). After the
  // sort the entries of one pair stand together, so one look back does it.
  for (size_t b = table.size(); b-- > 1;) {
    const AddressTally& before = table[b - 1];
    if (before.zone == table[b].zone && before.net == table[b].net) table[b].zone = 0;
  }
}

AddressReport MakeAddressReport(std::vector<AddressTally> table, std::string date) {
  SortByAddress(table);
  MarkRepeats(table);
  AddressReport report{std::move(date), {}};
  for (AddressTally& e : table) {
    if (e.zone != 0) report.rows.push_back(std::move(e));
  }
  return report;
}

void WriteAddressReport(ReportFile& out, const AddressReport& report, const PageTexts& page) {
  WriteHeading(out, "QVX Other Network Listing", page, report.date);
  out.Line("");
  out.Line("           Zone                     Domain              Matches");
  WriteRule(out);
  out.Line("");
  for (const AddressTally& e : report.rows) out.Line(ListingRow(e));
  out.Line("");
  WriteRule(out);
  out.Line("");
  WriteFooter(out, page);
  out.Close();
}

}  // namespace hubtally
