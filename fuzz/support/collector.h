// The harness of the mode targets: the input becomes one host log of the
// sample board's settings in a fresh scratch run directory (the other logs
// the modes require there, empty), the modes run as a run runs them
// (RunDataModes: the one reading of each log, then each mode's turn), and
// what they leave is checked. A target is then a few lines:
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     return FuzzNodeMode(data, size, "qwkpoll.log");
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/modes.h"
#include "app/settings.h"
#include "base/activity_log.h"
#include "base/run_error.h"
#include "report/page.h"
#include "store/node_store.h"
#include "support/checks.h"
#include "support/scratch.h"

namespace hubtally::fuzz {

// The host's log directory of every mode target.
inline constexpr const char* kHostLogs = "host/";

// A run as start-up leaves it in the scratch directory: the sample board's
// settings (three networks, one excluded echo and network), the modes of
// `options`, the activity log open.
struct FuzzRun {
  FuzzRun(const Scratch& scratch, const Options& options);

  // What the modes are handed.
  RunContext Context() { return {settings, options, page, run_dir, log}; }

  const Settings settings;
  const Options options;
  const PageTexts page;
  const std::string run_dir;
  ActivityLog log;
};

// Closes the activity log and checks it.
void FinishRun(FuzzRun& run, const Scratch& scratch);

// A RunError in a clean scratch directory is a false alarm: every log is
// there and every file can be written.
[[noreturn]] void UnexpectedStop(const RunError& error);

// Writes the input as host/`log_name` and the other logs the modes of
// `options` require as empty files, runs the modes on one thread, which must
// finish without a RunError, then `check(run, outcome, scratch)`, and checks
// the activity log.
template <class Check>
int FuzzModes(const uint8_t* data, size_t size, const std::string& log_name, const Options& options,
              Check check) {
  Scratch& scratch = Scratch::Fresh();
  for (const char* required : {"mutil.log", "mis.log", "fidopoll.log"}) {
    Require(scratch.Write(std::string(kHostLogs) + required, ""), "cannot write a host log");
  }
  Require(scratch.Write(kHostLogs + log_name, Bytes(data, size)), "cannot write the host log");
  FuzzRun run(scratch, options);
  RunOutcome outcome;
  try {
    Executor one_thread(1);
    RunDataModes(run.Context(), one_thread, outcome);
  } catch (const RunError& error) {
    UnexpectedStop(error);
  }
  check(std::as_const(run), std::as_const(outcome), scratch);
  FinishRun(run, scratch);
  return 0;
}

// The N mode over host/`log_name`: the tally whole and distinct, one
// report line per node.
int FuzzNodeMode(const uint8_t* data, size_t size, const std::string& log_name);

}  // namespace hubtally::fuzz
