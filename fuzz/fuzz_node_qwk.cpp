// The N mode over arbitrary bytes as qwkpoll.log: the QWK networks' exchanges.
#include "support/collector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hubtally::fuzz::FuzzNodeMode(data, size, "qwkpoll.log");
}
