// The utility log, mutil.log: the E mode's echomail and the N mode's
// messages per node, counted in one reading.
//
// E: imports, exports and duplicates counted per echo area. Four kinds of
// lines, each tested on every line in this order:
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
//
// N: messages imported from the node whose packet is being tossed, and
// exported to the node an export line names:
//   packet     holds "Importing " and ".pkt " or ".PKT ": the text after the
//              first " (" up to a space becomes the current address
//   import     holds "Import " but not "Import from": one message in from the
//              current address
//   export     holds "Export ": one message out to the address after " to "
//              (up to "@"; of a text with spaces, its first word)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/line_classifier.h"
#include "base/own_addresses.h"
#include "collect/held_counts.h"
#include "store/echo_store.h"

namespace hubtally {

// The markers the utility log's lines are classified by, by their bit.
enum UtilityLogMark : uint32_t {
  kPacketFile = 1 << 0,       // ".pkt"
  kPacketFileUpper = 1 << 1,  // ".PKT"
  kImportNumber = 1 << 2,     // " Import #"
  kToWord = 1 << 3,           // " to "
  kExportWord = 1 << 4,       // " Export "
  kDuplicate = 1 << 5,        // " Duplicate message found in "
  kImporting = 1 << 6,        // "Importing "
  kPacketName = 1 << 7,       // ".pkt "
  kPacketNameUpper = 1 << 8,  // ".PKT "
  kImport = 1 << 9,           // "Import "
  kImportFrom = 1 << 10,      // "Import from"
  kExport = 1 << 11,          // "Export "
};
inline constexpr std::array<std::string_view, 12> kUtilityLogMarkers = {
    ".pkt",       ".PKT",  " Import #", " to ",    " Export ",    " Duplicate message found in ",
    "Importing ", ".pkt ", ".PKT ",     "Import ", "Import from", "Export "};

using UtilityLogClassifier = LineClassifier<kUtilityLogMarkers.size()>;

// E's counting, a line at a time: `marks` and the markers' places from
// `classified`, which classified it last.
class EchoLogCounter {
 public:
  EchoLogCounter(const OwnAddresses& own, HeldEchoCounts& counts, EchoTotals& totals)
      : own_(own), counts_(counts), totals_(totals) {}

  void Line(std::string_view line, uint32_t marks, const UtilityLogClassifier& classified);

 private:
  const OwnAddresses& own_;
  HeldEchoCounts& counts_;
  EchoTotals& totals_;   // every counted line, excluded echoes included
  std::string network_;  // the current network
};

// N's counting, a line at a time, as E's.
class UtilityLogNodeCounter {
 public:
  explicit UtilityLogNodeCounter(HeldNodeCounts& counts) : counts_(counts) {}

  void Line(std::string_view line, uint32_t marks, const UtilityLogClassifier& classified);

 private:
  HeldNodeCounts& counts_;
  std::string current_;  // the origin of the packet being tossed
};

// How the utility log announces a node's new record.
std::string_view UtilityLogNewNodeText(NodeCount what);

}  // namespace hubtally
