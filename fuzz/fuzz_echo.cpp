// The echomail mode over arbitrary bytes as mutil.log, every sort order on:
// the tally must end at the store's last record and add up to the totals
// the counting made, and the report list every echo once.
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Options options;
  options.echo = true;
  options.echo_sorts = {.by_incoming = true,
                        .by_network = true,
                        .by_dupes = true,
                        .by_outgoing = true,
                        .by_name = true};
  return FuzzModes(data, size, "mutil.log", options,
                   [](const FuzzRun& run, const RunOutcome& outcome, const Scratch& scratch) {
                     const EchoTotals& totals = outcome.echo->report.totals;
                     // The records after the filler: the blank one, then the echoes.
                     const auto last = static_cast<RecordIndex>(outcome.echo->tallies.size() + 1);
                     std::string tally = scratch.Read(kEchoTallyFile);
                     CheckEchoTally(tally, last, totals);
                     CheckEchoReport(scratch.Read("echorpt.rpt"), tally, run.settings, totals);
                   });
}
