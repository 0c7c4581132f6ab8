// The N mode over arbitrary bytes as mutil.log: its messages per node.
#include "support/collector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hubtally::fuzz::FuzzNodeMode(data, size, "mutil.log");
}
