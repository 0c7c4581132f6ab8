// The QWK network collector over arbitrary bytes as qwkpoll.log.
#include "collect/node_collectors.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzNodeCollector(
      data, size, "qwkpoll.log",
      [](LineReader& qwk_log, NodeStore& store, ActivityLog&) { CountQwkLog(qwk_log, store); });
}
