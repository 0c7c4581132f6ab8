// The network addresses that remote systems announced in one host log,
// counted into the address list.
//
// An address line is a line holding " ADR ". It is cut after its first
// "ADR " (which may lie inside an earlier word); then, while text is left,
// one address is taken from the front of the rest:
//   zone     the text up to the next ":"
//   net      from there, the text up to the next "/"
//   node     from there, the text up to the next "." or "@" (a point passes)
//   network  from just after the first "@" of the rest (from its start when
//            there is none), the text up to the next " "
// Each step moves past its delimiter and every delimiter byte right after it;
// a step that finds no delimiter takes the text to the end of the line. The
// rest is then cut after the network and its spaces. The numbers are read
// with ReadWholeNumber. Every address consumes at least one byte, so every
// line ends, and each byte is searched about once however many addresses a
// line holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/line_reader.h"
#include "base/marker_scan.h"
#include "base/report_date.h"
#include "store/address_store.h"

namespace hubtally {

// The counting of one log, a line at a time, each line the one the log's
// reader served last (so another counter may look at the same lines).
class AddressCounter {
 public:
  explicit AddressCounter(AddressStore& store) : store_(store) {}

  void Line(const LineReader& log, std::string_view line) {
    if (Wants(log, line)) Count(line);
  }

  // Line in two halves, which may run on two threads: Wants touches only the
  // search state, Count only the store.
  bool Wants(const LineReader& log, std::string_view line) { return address_line_.In(log, line); }
  void Count(std::string_view line);

 private:
  AddressStore& store_;
  MarkerScan address_line_{" ADR "};  // most lines are none: searched ahead
};

// Reads `log` once, from its first line to its last, into `store`, and closes
// it. Every line is also shown to `date` until it has its date.
void CountAddressLog(LineReader& log, AddressStore& store, PlusLineDate& date);

struct AnnouncedAddress {
  int32_t zone = 0;
  int32_t net = 0;
  int32_t node = 0;
  std::string_view network;  // as announced, not cut
  bool first = false;        // the first address of its line
};

// The addresses of one address line, in order; views into the line.
class AddressLine {
 public:
  explicit AddressLine(std::string_view line);
  bool Next(AnnouncedAddress& out);

 private:
  // Finds bytes of one set for search positions that never go back, keeping
  // each answer, so that many addresses sharing a far delimiter do not
  // search for it again.
  class Seeker {
   public:
    Seeker(std::string_view text, std::string_view set) : text_(text), set_(set) {}
    size_t Find(size_t from);   // first set byte at or after `from`, or the text size
    size_t PastRun(size_t at);  // past the run of set bytes that begins at `at`

   private:
    std::string_view text_, set_;
    bool known_ = false;
    size_t from_ = 0, found_ = 0;
    size_t run_at_ = std::string_view::npos, run_end_ = 0;
  };
  // A number read once for each place its text starts at.
  struct NumberAt {
    size_t from = std::string_view::npos;
    int32_t value = 0;
  };

  std::string_view Take(Seeker& seeker, size_t& x);
  static int32_t Read(NumberAt& memo, size_t from, std::string_view text);

  std::string_view s_;  // the line after its first "ADR "
  size_t start_ = 0;    // where the rest of the line begins
  bool first_ = true;
  Seeker colon_, slash_, node_end_, at_sign_, space_;
  NumberAt net_, node_;
};

}  // namespace hubtally
