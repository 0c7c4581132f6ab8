// The server session collector's fifteen instance passes over arbitrary
// bytes as mis.log.
#include "collect/node_collectors.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzNodeCollector(data, size, "mis.log",
                           [](LineReader& server_log, NodeStore& store, ActivityLog& log) {
                             CountServerLog(server_log, store, log);
                           });
}
