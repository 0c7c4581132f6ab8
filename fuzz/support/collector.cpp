#include "support/collector.h"

#include <cstdio>

#include "app/settings.h"

namespace hubtally::fuzz {

void StartRun(Run& run, const Scratch& scratch) {
  for (const char* line :
       {"BBS=Fuzz Hub", "LogPath=logs/", "OrvaneLogs=host/", "NetAddress=1:3641/12@fidonet",
        "NetAddress=44:100/7@cindernet", "NetAddress=618:2/30@wyrmnet", "EchoExclude=CDN_TEST",
        "NetworkExclude=wyrmnet"}) {
    ApplyConfigLine(run, line);
  }
  run.VER = "2.0.0.0";
  run.SYSOS = "Linux/64";
  run.RUNPATH = scratch.path();
  Require(run.LOGFILE.Open("hubtally.log") == 0, "cannot open the activity log");
}

void FinishRun(Run& run, const Scratch& scratch) {
  Require(run.LOGFILE.Close() == 0, "activity log write failed");
  CheckActivityLog(scratch.Read("hubtally.log"));
}

void UnexpectedHalt(const Halt& halt) {
  for (const std::string& line : halt.console) std::fprintf(stderr, "%s\n", line.c_str());
  Require(false, "the run stopped in a clean run directory");
  __builtin_unreachable();
}

}  // namespace hubtally::fuzz
