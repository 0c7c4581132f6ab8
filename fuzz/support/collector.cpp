/*
 * Builds the state each mode target starts from, and ends a run by closing and checking its
 * activity log. FuzzNodeMode only picks the node mode and the checks; FuzzModes does the writing,
 * running and finishing.
 */
#include "support/collector.h"

#include <cstdio>

#include "base/program_identity.h"

namespace hubtally::fuzz {
namespace {

Settings SampleSettings() {
  Settings settings;
  // "host/" has to match kHostLogs, the directory FuzzModes writes the logs to.
  for (const char* line :
       {"BBS=Fuzz Hub", "LogPath=logs/", "OrvaneLogs=host/", "NetAddress=1:3641/12@fidonet",
        "NetAddress=44:100/7@cindernet", "NetAddress=618:2/30@wyrmnet", "EchoExclude=CDN_TEST",
        "NetworkExclude=wyrmnet"}) {
    ApplySettingsLine(settings, line);
  }
  return settings;
}

}  // namespace

FuzzRun::FuzzRun(const Scratch& scratch, const Options& chosen)
    : settings(SampleSettings()),
      options(chosen),
      page{settings.board_name, ThisProgram()},
      run_dir(scratch.path()) {
  // The name is relative, so Scratch::Fresh must already have made the scratch directory the
  // working one.
  Require(log.Open("hubtally.log") == 0, "cannot open the activity log");
}

void FinishRun(FuzzRun& run, const Scratch& scratch) {
  Require(run.log.Close() == 0, "activity log write failed");
  CheckActivityLog(scratch.Read("hubtally.log"));
}

void UnexpectedStop(const RunError& error) {
  // Printed first, since the failing Require below aborts the process.
  for (const std::string& line : error.console_lines()) std::fprintf(stderr, "%s\n", line.c_str());
  Require(false, "the run stopped in a clean run directory");
  // Require is not declared [[noreturn]], though it never returns when given false.
  __builtin_unreachable();
}

int FuzzNodeMode(const uint8_t* data, size_t size, const std::string& log_name) {
  Options options;
  options.nodes = true;
  return FuzzModes(data, size, log_name, options,
                   [](const FuzzRun&, const RunOutcome&, const Scratch& scratch) {
                     std::string tally = scratch.Read(kNodeTallyFile);
                     CheckNodeTally(tally);
                     CheckNodeReport(scratch.Read("noderpt.rpt"), tally);
                   });
}

}  // namespace hubtally::fuzz
