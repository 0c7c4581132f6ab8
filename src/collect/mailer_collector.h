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

// Counts the mailer that `line` names, if it names one.
void CountMailerLine(std::string_view line, MailerStore& store);

// The counting of one log, a line at a time, each line the one the log's
// reader served last (so another counter may look at the same lines).
class MailerCounter {
 public:
  explicit MailerCounter(MailerStore& store) : store_(store) {}

  void Line(const LineReader& log, std::string_view line) {
    if (Wants(log, line)) Count(line);
  }

  // Line in two halves, which may run on two threads: Wants touches only the
  // search state, Count only the store.
  bool Wants(const LineReader& log, std::string_view line) { return mailer_.In(log, line); }
  void Count(std::string_view line) { CountMailerLine(line, store_); }

 private:
  MailerStore& store_;
  MarkerScan mailer_{"Mailer "};  // most lines name no mailer: searched ahead
};

// Reads `log` from its first line to its last into `store`. With a `date`
// scan, each line is also shown to it until it has its date, so the date
// costs no second reading.
void CountMailerLog(LineReader& log, MailerStore& store, PlusLineDate* date = nullptr);

}  // namespace hubtally
