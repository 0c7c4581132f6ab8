// The mailer mode over arbitrary bytes as mis.log: the list file, its sort
// and the mailer report.
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Options options;
  options.mailers = true;
  return FuzzModes(data, size, "mis.log", options,
                   [](const FuzzRun&, const RunOutcome&, const Scratch& scratch) {
                     CheckMailerOutputs(scratch.Read("maillist.dat"), scratch.Read("mailrpt.rpt"));
                   });
}
