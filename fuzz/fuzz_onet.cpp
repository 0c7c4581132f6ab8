// The address mode (the other network listing) over arbitrary bytes as
// mis.log: the list file, its sort and marking, and the listing.
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Options options;
  options.addresses = true;
  return FuzzModes(data, size, "mis.log", options,
                   [](const FuzzRun&, const RunOutcome&, const Scratch& scratch) {
                     CheckOnetOutputs(scratch.Read("onetlist.dat"), scratch.Read("onetrpt.rpt"));
                   });
}
