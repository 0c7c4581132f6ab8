// The N mode over arbitrary bytes as fidopoll.log: the host's own polls.
#include "support/collector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hubtally::fuzz::FuzzNodeMode(data, size, "fidopoll.log");
}
