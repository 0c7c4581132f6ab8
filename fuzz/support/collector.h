// The harness of the collector targets: the input becomes one host log of
// the sample board's settings in a fresh scratch run directory, the
// collector reads it, its report is written, and what they leave is checked.
// A collector target is then a few lines:
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     return FuzzNodeCollector(data, size, "qwkpoll.log",
//                              [](LineReader& qwk_log, NodeStore& store, ActivityLog&) {
//                                CountQwkLog(qwk_log, store);
//                              });
//   }
//
// A mode that owns its list file and report (the mailer and address modes)
// fits FuzzMode with the mode's call as the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/modes.h"
#include "app/settings.h"
#include "base/activity_log.h"
#include "base/line_reader.h"
#include "base/run_error.h"
#include "report/page.h"
#include "store/node_store.h"
#include "support/checks.h"
#include "support/scratch.h"

namespace hubtally::fuzz {

// The host's log directory of every collector target.
inline constexpr const char* kHostLogs = "host/";

// A run as start-up leaves it in the scratch directory: the sample board's
// settings (three networks, one excluded echo and network), no mode
// chosen, the activity log open.
struct FuzzRun {
  explicit FuzzRun(const Scratch& scratch);

  // What a mode is handed.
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

// Opens host/`name`, which the target wrote, into `reader`.
void OpenFuzzedLog(LineReader& reader, const std::string& name);

// The node connection summary of nodecnt.dat, as the N mode writes it.
void WriteNodeSummary(FuzzRun& run);

// Writes the input as host/`log_name`, then runs `mode(run)`, which must
// finish without a RunError, then `check(run, scratch)`, and checks the
// activity log.
template <class Mode, class Check>
int FuzzMode(const uint8_t* data, size_t size, const std::string& log_name, Mode mode,
             Check check) {
  Scratch& scratch = Scratch::Fresh();
  Require(scratch.Write(kHostLogs + log_name, Bytes(data, size)), "cannot write the host log");
  FuzzRun run(scratch);
  try {
    mode(run);
  } catch (const RunError& error) {
    UnexpectedStop(error);
  }
  check(std::as_const(run), scratch);
  FinishRun(run, scratch);
  return 0;
}

// A node collector, `collect(host_log, store, activity_log)`, over
// host/`log_name` on a freshly created nodecnt.dat, then the node connection
// summary.
template <class Collect>
int FuzzNodeCollector(const uint8_t* data, size_t size, const std::string& log_name,
                      Collect collect) {
  auto mode = [&](FuzzRun& run) {
    {
      NodeStore store(run.log);
      Require(store.Create(kNodeTallyFile) == 0, "cannot create nodecnt.dat");
      LineReader host_log;
      OpenFuzzedLog(host_log, log_name);
      collect(host_log, store, run.log);
      store.Close();
    }
    WriteNodeSummary(run);
  };
  auto check = [](const FuzzRun&, const Scratch& scratch) {
    std::string tally = scratch.Read(kNodeTallyFile);
    CheckNodeTally(tally);
    CheckNodeReport(scratch.Read("noderpt.rpt"), tally);
  };
  return FuzzMode(data, size, log_name, mode, check);
}

}  // namespace hubtally::fuzz
