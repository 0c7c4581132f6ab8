// The address mode (the other network listing) over arbitrary bytes as
// mis.log: the list file, its sort and marking, and the listing.
#include "app/modes.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzMode(
      data, size, "mis.log", [](FuzzRun& run) { AddressMode(run.Context(), {}); },
      [](const FuzzRun&, const Scratch& scratch) {
        CheckOnetOutputs(scratch.Read("onetlist.dat"), scratch.Read("onetrpt.rpt"));
      });
}
