// The echomail mode over arbitrary bytes as mutil.log, every sort order on:
// the tally must add up to the run's totals and the report list every echo.
#include "app/modes.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto mode = [](Run& run) {
    run.ESORTMESS = run.ESORTNET = run.ESORTDUPE = run.ESORTOUT = run.ESORTECHO = true;
    EchoMode(run);
  };
  auto check = [](const Run& run, const Scratch& scratch) {
    std::string tally = scratch.Read(kEchoFile);
    CheckEchoTally(tally, run);
    CheckEchoReport(scratch.Read("echorpt.rpt"), tally, run);
  };
  return FuzzMode(data, size, "mutil.log", mode, check);
}
