// The mailer report, mailrpt.rpt: the mailer names in descending byte order,
// each with the number of times it was found.
#pragma once

#include <string>
#include <vector>

#include "report/page.h"
#include "report/report_file.h"
#include "store/mailer_store.h"

namespace hubtally {

inline constexpr const char* kMailerReportFile = "mailrpt.rpt";

struct MailerReport {
  std::string date;
  std::vector<MailerTally> rows;  // in report order
};

// The names in descending byte order: the blank record, whose empty name is
// the smallest, comes last. Names are distinct, so the order is fixed.
std::vector<MailerTally> SortMailers(std::vector<MailerTally> table);

// The report of `table` (records 1 on of the mailer tally file, however
// many): sorted, every entry but the last (the blank record) listed.
MailerReport MakeMailerReport(std::vector<MailerTally> table, std::string date);

void WriteMailerReport(ReportFile& out, const MailerReport& report, const PageTexts& page);

}  // namespace hubtally
