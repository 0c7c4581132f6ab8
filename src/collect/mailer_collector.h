// The mailer programs that connecting systems named in one host log. A line
// names one when it holds "Mailer "; the name is everything after the first
// "Mailer " to the end of the line, cut to 50 characters.
#pragma once

#include <string_view>

#include "base/line_reader.h"
#include "base/marker_scan.h"
#include "base/report_date.h"
#include "store/mailer_store.h"

namespace hubtally {

// The counting of one log, a line at a time, each line the one the log's
// reader served last (so another counter may look at the same lines).
class MailerCounter {
 public:
  explicit MailerCounter(MailerStore& store) : store_(store) {}

  void Line(const LineReader& log, std::string_view line);

 private:
  MailerStore& store_;
  MarkerScan mailer_{"Mailer "};  // most lines name no mailer: searched ahead
};

// Reads `log` from its first line to its last into `store`. With a `date`
// scan, each line is also shown to it until it has its date, so the date
// costs no second reading.
void CountMailerLog(LineReader& log, MailerStore& store, PlusLineDate* date = nullptr);

// Counts the mailer that `line` names, if it names one.
void CountMailerLine(std::string_view line, MailerStore& store);

}  // namespace hubtally
