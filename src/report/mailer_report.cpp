/*
 * Sorts the mailer tallies through a list of indexes, drops the last one and writes the rest as a
 * page with fixed columns. MakeMailerReport must get the table with its blank record included,
 * since it removes the last entry without looking at its name.
 */
#include "report/mailer_report.h"

#include <string>
#include <string_view>

#include "report/exchange_sort.h"

namespace hubtally {

std::vector<MailerTally> SortMailers(std::vector<MailerTally> table) {
  // std::string orders by unsigned bytes, a text before any longer text it begins.
  std::vector<uint32_t> order = TableOrder(table.size());
  RankedExchangePass(order,
                     [&](uint32_t a, uint32_t b) { return table[a].mailer < table[b].mailer; });
  return Reordered(std::move(table), order);
}

MailerReport MakeMailerReport(std::vector<MailerTally> table, std::string date) {
  MailerReport report{std::move(date), SortMailers(std::move(table))};
  if (!report.rows.empty()) report.rows.pop_back();
  return report;
}

void WriteMailerReport(ReportFile& out, const MailerReport& report, const PageTexts& page) {
  WriteHeading(out, "QVX Mailer Report Listing", page, report.date);
  out.Line("");
  out.Line("       Mailer                                          Count");
  WriteRule(out);
  out.Line("");
  std::string row;
  for (const MailerTally& m : report.rows) {
    row.assign(7, ' ');
    AppendPadded(row, m.mailer, 40);
    // These spaces are apart from the padding, so a name longer than 40 bytes, which is not cut,
    // still stands clear of its count and moves it right.
    row.append(8, ' ');
    AppendPadded(row, std::to_string(m.seen), 20);
    out.Line(row);
  }
  out.Line("");
  WriteRule(out);
  out.Line("");
  WriteFooter(out, page);
  out.Close();
}

}  // namespace hubtally
