// The node message collector over arbitrary bytes as mutil.log.
#include "collect/node_collectors.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzNodeCollector(data, size, "mutil.log",
                           [](LineReader& utility_log, NodeStore& store, ActivityLog&) {
                             CountUtilityLogNodes(utility_log, store);
                           });
}
