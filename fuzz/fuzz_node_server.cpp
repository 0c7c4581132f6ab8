// The server session collector's fifteen instance passes over arbitrary
// bytes as mis.log.
#include "collect/node_collectors.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzNodeCollector(data, size, "mis.log", [](Run& run, NodeStore& store) {
    LineReader MISLOG;
    Require(MISLOG.Open(std::string(kHostLogs) + "mis.log") == 0, "cannot open mis.log");
    NODESTATMIS(run, store, MISLOG);
  });
}
