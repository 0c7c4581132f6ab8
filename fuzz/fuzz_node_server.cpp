// The N mode over arbitrary bytes as mis.log: the fifteen server instances'
// sessions.
#include "support/collector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hubtally::fuzz::FuzzNodeMode(data, size, "mis.log");
}
