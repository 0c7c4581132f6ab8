// The other network listing, onetrpt.rpt: one line per zone:net that remote
// systems announced, with its lowest node, that entry's network and how
// often that address was seen.
#pragma once

#include <string>
#include <vector>

#include "report/page.h"
#include "report/report_file.h"
#include "store/address_store.h"

namespace hubtally {

inline constexpr const char* kAddressReportFile = "onetrpt.rpt";

struct AddressReport {
  std::string date;
  std::vector<AddressTally> rows;  // the entries listed, in order
};

// The two steps that order the list: the exchange sort by zone, net and
// node, then the marking (zone set to 0) of every entry but the first of its
// zone:net pair. An entry of zone 0 is never listed.
void SortByAddress(std::vector<AddressTally>& table);
void MarkRepeats(std::vector<AddressTally>& table);

// The report of `table` (every entry of the address list): sorted, marked,
// the unmarked entries listed.
AddressReport MakeAddressReport(std::vector<AddressTally> table, std::string date);

void WriteAddressReport(ReportFile& out, const AddressReport& report, const PageTexts& page);

}  // namespace hubtally
