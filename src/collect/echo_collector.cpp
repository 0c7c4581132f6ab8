/*
 * Counts a utility log's echomail in one pass: CountEchoLog feeds each line to an EchoLogCounter,
 * which counts per echo in the store and keeps its own totals. Line order matters, because the
 * network set by a packet or export line is remembered and passed along with later counts.
 */
#include "collect/echo_collector.h"

#include "base/text_field.h"
#include "store/record_codec.h"

namespace hubtally {

void EchoLogCounter::Line(const LineReader& log, std::string_view line) {
  // Nothing counted depends on the date, so it is taken during the counting
  // and the log is read once.
  if (dating_) dating_ = date_.Look(line);
  bool found = false;
  if (BeginsWith(line, "+") && (m_.pkt.In(log, line) || m_.PKT.In(log, line))) {
    std::string_view address = FieldAfter(line, "to ", ")", &found);
    if (found) {
      if (std::optional<std::string_view> network = NetworkOfOwnAddress(own_, address)) {
        network_.assign(*network);
      }
    }
  }
  bool to = m_.to.In(log, line);
  if (to && m_.import.In(log, line)) {
    totals_.imported = WrapAdd(totals_.imported, 1);
    store_.CountImport(FieldAfter(line, "to ", " "), network_);
  }
  if (to && m_.export_.In(log, line)) {
    std::string_view echo = FieldAfter(line, "Export ", " ");
    // A line holding " Export to 2:1/1" yields "to" here and is skipped whole, so the current
    // network stays as well.
    if (echo != "to") {
      // Set before the count, so that this export already carries it: "@fidonet " passes "fidonet"
      // to CountExport.
      std::string_view network = FieldAfter(line, "@", " ", &found);
      if (found) network_.assign(network.substr(0, kNetworkNameWidth));
      totals_.exported = WrapAdd(totals_.exported, 1);
      store_.CountExport(echo, network_);
    }
  }
  if (m_.duplicate.In(log, line)) {
    store_.CountDupe(FieldAfter(line, "Duplicate message found in ", " "), network_);
    totals_.dupes = WrapAdd(totals_.dupes, 1);
  }
}

EchoLogCount CountEchoLog(LineReader& utility_log, const OwnAddresses& own, EchoStore& store) {
  EchoLogCounter counter(own, store);
  std::string_view line;
  while (utility_log.Next(line)) counter.Line(utility_log, line);
  return counter.Count();
}

}  // namespace hubtally
