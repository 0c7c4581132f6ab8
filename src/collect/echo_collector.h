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
//              8) becomes the current network, then one export from the echo
//              named after "Export "
//   duplicate  holds " Duplicate message found in ": one duplicate in the
//              echo named after it
// A new echo takes the current network; an import into a known one refreshes
// it. The current network starts empty and lasts for the whole log.
#pragma once

#include <cstdint>
#include <string>

#include "base/line_reader.h"
#include "base/own_addresses.h"
#include "store/echo_store.h"

namespace hubtally {

struct EchoLogCount {
  std::string report_date;  // from the first "+" line: its 6 characters after the first two
  EchoTotals totals;        // every counted line, excluded echoes included
};

// Reads `utility_log` from its first line to its last into `store`.
EchoLogCount CountEchoLog(LineReader& utility_log, const OwnAddresses& own, EchoStore& store);

}  // namespace hubtally
