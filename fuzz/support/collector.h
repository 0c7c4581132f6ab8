// The harness of the collector targets: the input becomes one host log of
// the sample board's settings in a fresh scratch run directory, the
// collector reads it, its report is written, and what they leave is checked.
// A collector target is then a few lines:
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     return FuzzNodeCollector(data, size, "qwkpoll.log", [](Run& run, NodeStore& store) {
//       NODEQWK(run, store);
//     });
//   }
//
// A mode that owns its list file and report (the mailer and other-network
// modes) fits FuzzMode with the mode's driver step as the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/line_reader.h"
#include "base/run_error.h"
#include "control/run.h"
#include "report/echo_report.h"
#include "report/node_report.h"
#include "store/node_store.h"
#include "support/checks.h"
#include "support/scratch.h"

namespace hubtally::fuzz {

// The host's log directory of every collector target.
inline constexpr const char* kHostLogs = "host/";

// Settles `run` as start-up leaves it in the scratch directory: the sample
// board's settings (three networks, one excluded echo and network), the
// activity log open.
void StartRun(Run& run, const Scratch& scratch);

// Closes the activity log and checks it.
void FinishRun(Run& run, const Scratch& scratch);

// A Halt in a clean scratch directory is a false alarm: every log is there
// and every file can be written.
[[noreturn]] void UnexpectedHalt(const Halt& halt);

// Writes the input as host/`log_name`, then runs `mode(run)`, which must
// finish without a Halt, then `check(run, scratch)`, and checks the activity
// log.
template <class Mode, class Check>
int FuzzMode(const uint8_t* data, size_t size, const std::string& log_name, Mode mode,
             Check check) {
  Scratch& scratch = Scratch::Fresh();
  Require(scratch.Write(kHostLogs + log_name, Bytes(data, size)), "cannot write the host log");
  hubtally::Run run;
  StartRun(run, scratch);
  try {
    mode(run);
  } catch (const Halt& halt) {
    UnexpectedHalt(halt);
  }
  check(run, scratch);
  FinishRun(run, scratch);
  return 0;
}

// A node collector over host/`log_name`, on a freshly created nodecnt.dat,
// then the node connection summary.
template <class Collect>
int FuzzNodeCollector(const uint8_t* data, size_t size, const std::string& log_name,
                      Collect collect) {
  auto mode = [&](Run& run) {
    {
      NodeStore store(run);
      store.Create();
      collect(run, store);
    }
    NODEREPORT(run);
  };
  auto check = [](const Run&, const Scratch& scratch) {
    std::string tally = scratch.Read(kNodeFile);
    CheckNodeTally(tally);
    CheckNodeReport(scratch.Read("noderpt.rpt"), tally);
  };
  return FuzzMode(data, size, log_name, mode, check);
}

}  // namespace hubtally::fuzz
