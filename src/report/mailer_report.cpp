#include "report/mailer_report.h"

#include <string>
#include <string_view>

#include "report/exchange_sort.h"
#include "report/page.h"

namespace hubtally {

std::vector<MAILERLOG> MAILDATASORT(Run& run) {
  std::vector<MAILERLOG> table = MirroredRecords<MailerCodec>::Load(kMailerFile, 1, run.LASTREC);
  // std::string orders by unsigned bytes, a text before any longer text it begins.
  std::vector<uint32_t> order = TableOrder(table.size());
  RankedExchangePass(order,
                     [&](uint32_t a, uint32_t b) { return table[a].MAILER < table[b].MAILER; });
  std::vector<MAILERLOG> MAILDATA;
  MAILDATA.reserve(table.size());
  for (uint32_t k : order) MAILDATA.push_back(std::move(table[k]));
  return MAILDATA;
}

void MAILDATAREPORT(Run& run, const std::vector<MAILERLOG>& MAILDATA) {
  ReportFile out("mailrpt.rpt");
  WriteHeading(out, "QVX Mailer Report Listing", run, run.ECHODATE);
  out.Line("");
  out.Line("       Mailer                                          Count");
  WriteRule(out);
  out.Line("");
  std::string row;
  for (size_t i = 0; i + 1 < MAILDATA.size(); ++i) {
    row.assign(7, ' ');
    AppendPadded(row, MAILDATA[i].MAILER, 40);
    row.append(8, ' ');
    AppendPadded(row, std::to_string(MAILDATA[i].MATCHES), 20);
    out.Line(row);
  }
  out.Line("");
  WriteRule(out);
  out.Line("");
  WriteFooter(out, run);
  out.Close();
}

}  // namespace hubtally
