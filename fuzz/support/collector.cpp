#include "support/collector.h"

#include <cstdio>

#include "base/program_identity.h"
#include "report/node_report.h"
#include "report/report_file.h"
#include "store/tally_file.h"

namespace hubtally::fuzz {
namespace {

Settings SampleSettings() {
  Settings settings;
  for (const char* line :
       {"BBS=Fuzz Hub", "LogPath=logs/", "OrvaneLogs=host/", "NetAddress=1:3641/12@fidonet",
        "NetAddress=44:100/7@cindernet", "NetAddress=618:2/30@wyrmnet", "EchoExclude=CDN_TEST",
        "NetworkExclude=wyrmnet"}) {
    ApplySettingsLine(settings, line);
  }
  return settings;
}

}  // namespace

FuzzRun::FuzzRun(const Scratch& scratch)
    : settings(SampleSettings()),
      page{settings.board_name, ThisProgram()},
      run_dir(scratch.path()) {
  Require(log.Open("hubtally.log") == 0, "cannot open the activity log");
}

void FinishRun(FuzzRun& run, const Scratch& scratch) {
  Require(run.log.Close() == 0, "activity log write failed");
  CheckActivityLog(scratch.Read("hubtally.log"));
}

void UnexpectedStop(const RunError& error) {
  for (const std::string& line : error.console_lines()) std::fprintf(stderr, "%s\n", line.c_str());
  Require(false, "the run stopped in a clean run directory");
  __builtin_unreachable();
}

void OpenFuzzedLog(LineReader& reader, const std::string& name) {
  Require(reader.Open(kHostLogs + name) == 0, "cannot open the host log");
}

void WriteNodeSummary(FuzzRun& run) {
  NodeReport report =
      MakeNodeReport(TallyFile<NodeCodec>::LoadAll(kNodeTallyFile), run.settings.own_addresses, {});
  ReportFile out(kNodeReportFile);
  WriteNodeReport(out, report, run.page);
}

}  // namespace hubtally::fuzz
