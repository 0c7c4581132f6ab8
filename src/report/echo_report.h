// The echomail report, echorpt.rpt: one row per echo with its incoming,
// outgoing and duplicate counts, in the order the chosen sorts leave the
// echoes, then the run's totals.
#pragma once

#include <string>
#include <vector>

#include "report/echo_sort.h"
#include "report/page.h"
#include "report/report_file.h"
#include "store/echo_store.h"

namespace hubtally {

inline constexpr const char* kEchoReportFile = "echorpt.rpt";

// Echoes left out of the report's rows (never out of its totals).
struct EchoExclusions {
  std::vector<std::string> echoes;    // EchoExclude=, compared with the stored (upper-case) name
  std::vector<std::string> networks;  // NetworkExclude=
};

struct EchoReport {
  std::string date;             // the heading's date
  EchoSorts sorts;              // the sorts applied, each headed
  std::vector<EchoTally> rows;  // the echoes listed, in order
  EchoTotals totals;
};

// The report of `table` (records 1 on of the echo tally file): sorted as
// `chosen` says (by incoming messages when nothing is chosen), less the
// blank record and the excluded echoes.
EchoReport MakeEchoReport(std::vector<EchoTally> table, const EchoSorts& chosen,
                          const EchoExclusions& exclusions, const EchoTotals& totals,
                          std::string date);

void WriteEchoReport(ReportFile& out, const EchoReport& report, const PageTexts& page);

}  // namespace hubtally
