// The utility log's echomail: imports, exports and duplicates counted per
// echo area.
//
// Four kinds of lines, each tested on every line in this order:
//   packet     begins with "+" and holds ".pkt" or ".PKT": the text after its
//              first "to " up to ")" names an address; when it is one of the
//              board's own, that address's network becomes the current one
//   import     holds " Import #" and " to ": one import into the echo named
//              after the first "to " (up to a space)
//   export     holds " Export " and " to ", and the word after "Export " is
//              not "to": the text after the first "@" (up to a space, cut to
//              8) becomes the current network (a line without "@" keeps it),
//              then one export from the echo named after "Export "
//   duplicate  holds " Duplicate message found in ": one duplicate in the
//              echo named after it
// A new echo takes the current network; an import into a known one refreshes
// it. The current network starts empty and lasts for the whole log.
#pragma once

#include <cstdint>
#include <string>

#include "base/line_reader.h"
#include "base/marker_scan.h"
#include "base/own_addresses.h"
#include "base/report_date.h"
#include "store/echo_store.h"

namespace hubtally {

// The echomail report's date: 6 characters of the utility log's first "+" line.
inline constexpr size_t kEchoDateWidth = 6;

struct EchoLogCount {
  std::string report_date;  // from the first "+" line: its 6 characters after the first two
  EchoTotals totals;        // every counted line, excluded echoes included
};

// The counting of one utility log, a line at a time, each line the one the
// log's reader served last (so another counter may look at the same lines).
class EchoLogCounter {
 public:
  EchoLogCounter(const OwnAddresses& own, EchoStore& store) : own_(own), store_(store) {}

  void Line(const LineReader& log, std::string_view line);
  // The date and totals of the lines counted so far.
  EchoLogCount Count() const { return {date_.date(), totals_}; }

 private:
  // The tests of the four kinds, searched ahead in the log.
  struct Markers {
    MarkerScan pkt{".pkt"}, PKT{".PKT"};
    MarkerScan import{" Import #"}, to{" to "};
    MarkerScan export_{" Export "};
    MarkerScan duplicate{" Duplicate message found in "};
  };

  const OwnAddresses& own_;
  EchoStore& store_;
  Markers m_;
  EchoTotals totals_;
  std::string network_;  // the current network
  PlusLineDate date_{kEchoDateWidth};
  bool dating_ = true;
};

// Reads `utility_log` from its first line to its last into `store`.
EchoLogCount CountEchoLog(LineReader& utility_log, const OwnAddresses& own, EchoStore& store);

}  // namespace hubtally
