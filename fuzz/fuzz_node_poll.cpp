// The poll session collector over arbitrary bytes as fidopoll.log.
#include "collect/node_collectors.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzNodeCollector(
      data, size, "fidopoll.log",
      [](LineReader& poll_log, NodeStore& store, ActivityLog&) { CountPollLog(poll_log, store); });
}
