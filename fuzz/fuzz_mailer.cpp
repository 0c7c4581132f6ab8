// The mailer mode over arbitrary bytes as mis.log: the list file, its sort
// and the mailer report.
#include "app/modes.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzMode(
      data, size, "mis.log", [](FuzzRun& run) { MailerMode(run.Context(), {}); },
      [](const FuzzRun&, const Scratch& scratch) {
        CheckMailerOutputs(scratch.Read("maillist.dat"), scratch.Read("mailrpt.rpt"));
      });
}
