#include "base/marker_scan.h"
#include "base/text_field.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"

namespace hubtally {

void CountPollLog(LineReader& poll_log, NodeStore& store) {
  std::string current;  // the node being polled
  MarkerScan poll(" Polling BINKP node "), receiving("Receiving: "), sending("Sending: ");
  std::string_view line;
  while (poll_log.Next(line)) {
    if (poll.In(poll_log, line)) {
      SetCurrentAddress(current, NodeLogField(line, "node ", " "));
      store.Count(current, NodeCount::kConnection, " Adding Connection to ");
    }
    if (receiving.In(poll_log, line)) {
      store.Count(current, NodeCount::kBytesIn, " Connection to ", TransferSize(line));
    }
    if (sending.In(poll_log, line)) {
      store.Count(current, NodeCount::kBytesOut, " Connection to ", TransferSize(line));
    }
  }
}

}  // namespace hubtally
