#include "control/driver.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <new>

#include "control/args.h"
#include "control/config.h"
#include "control/fs.h"
#include "control/halt.h"
#include "control/modes.h"
#include "control/run.h"
#include "control/run_lock.h"

namespace hubtally {
namespace {

constexpr const char* kLogName = "hubtally.log";
constexpr const char* kHaltLogTarget = "logs/hubtally.log";

// PRODUCTVERSIONTOSTRING: the four 16-bit parts of a file version as text.
std::string PRODUCTVERSIONTOSTRING(uint16_t major, uint16_t minor, uint16_t release,
                                   uint16_t build) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
         std::to_string(build);
}

void PROGVERSION(Run& run) { run.VER = PRODUCTVERSIONTOSTRING(2, 0, 0, 0); }

void OSVERSION(Run& run) { run.SYSOS = "Linux/" + std::to_string(sizeof(void*) * 8); }

// Closes the activity log. A write to it that failed during the run (a full
// disk) is an unexpected input/output error: its two console lines are
// written and false is returned, so that the run ends as an error stop.
bool CloseLog(Run& run) {
  int error = run.LOGFILE.Close();
  if (error == 0) return true;
  std::cerr << "File handling error occurred. Details: " << ErrorText(error) << '\n'
            << kLogName << std::endl;
  return false;
}

// Renames the closed activity log to `target`; a failed rename leaves it in
// the run directory for the next run to append to.
void MoveLog(const std::string& target) { std::rename(kLogName, target.c_str()); }

void ChangeToRunPath(const Run& run) {
  if (::chdir(run.RUNPATH.c_str()) != 0) {
    // Nothing better can be done at the end of a run than to stay put.
  }
}

// The orderly stop on error: exit status 1, the log moved to logs/.
int PROGRAMHALT(Run& run) {
  ChangeToRunPath(run);
  CloseLog(run);
  MoveLog(kHaltLogTarget);
  return 1;
}

int LOGMAINTHELP(Run& run) {
  WriteHelpScreen(run, std::cout);
  run.LOGFILE.Line(" Program run and displayed Help file!");
  bool written = CloseLog(run);
  ChangeToRunPath(run);
  MoveLog(kHaltLogTarget);
  return written ? 0 : 1;
}

int WRAPUP(Run& run) {
  ChangeToRunPath(run);
  run.LOGFILE.Line(" Completed All Processes");
  if (!CloseLog(run)) {
    MoveLog(kHaltLogTarget);  // as PROGRAMHALT leaves it
    return 1;
  }
  MoveLog(run.LOGSPATH + kLogName);
  std::cout << kPROG << ' ' << run.VER << ' ' << run.SYSOS << " completed all tasks" << std::endl;
  return 0;
}

// Yesterday's date for the backup directory, without leading zeros.
void DATECHECK(Run& run) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  tm.tm_mday -= 1;
  tm.tm_isdst = -1;
  tm.tm_hour = 12;  // away from any change of clocks at midnight
  std::mktime(&tm);
  run.LYEAR = std::to_string(tm.tm_year + 1900);
  run.LMONTH = std::to_string(tm.tm_mon + 1);
  run.LDAY = std::to_string(tm.tm_mday);
}

void WriteLogHeader(Run& run) {
  ActivityLog& log = run.LOGFILE;
  log.LOGBREAK();
  log.INSERTLOGDATE();
  log.Write(" ");
  log.Write(kPROG);
  log.Write(" ");
  log.Write(run.VER);
  log.Write("\n");
  log.INSERTLOGDATE();
  log.Write(" ");
  log.Write(run.program_path);
  log.Write(" ");
  for (const std::string& arg : run.arguments) {
    log.Write(arg);
    log.Write(" ");
  }
  log.Write("\n");
}

void RunModes(Run& run) {
  if (run.ECHOBOOL) EchoMode(run);
  if (run.NODEBOOL) NodeMode(run);
  if (run.MAILBOOL) MailerMode(run);
  if (run.ONETBOOL) OtherNetMode(run);
  if (run.LOGBOOL) BackupMode(run);
}

// The orderly stop for `halt`: its console lines, its activity-log text if
// any, then PROGRAMHALT.
int Stop(Run& run, const Halt& halt) {
  for (const std::string& line : halt.console) std::cerr << line << std::endl;
  if (!halt.log_text.empty()) run.LOGFILE.SectionStart(halt.log_text);
  return PROGRAMHALT(run);
}

// An exception that is no Halt (memory exhausted by a line of gigabytes, for
// one) is an unexpected error all the same.
Halt Unexpected(const std::exception& e) {
  std::string reason =
      dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? ErrorText(ENOMEM) : e.what();
  return Halt{{"File handling error occurred. Details: " + reason}, {}};
}

int StartAndRun(Run& run, const std::vector<std::string>& argv) {
  run.program_path = argv.empty() ? std::string() : argv[0];
  if (argv.size() > 1) run.arguments.assign(argv.begin() + 1, argv.end());

  // STARTUP
  READCONFIGFILE(run);
  OSVERSION(run);
  PROGVERSION(run);
  run.LOGBOOL = false;
  run.TOTALIN = run.TOTALOUT = run.TOTALDUPE = 0;
  run.COUNTER = 1;
  run.RUNPATH = CurrentDirectory();
  if (int error = run.LOGFILE.Open(kLogName); error != 0) {
    std::cerr << "Could not open activity log " << kLogName << ": " << ErrorText(error)
              << std::endl;
    return 1;
  }
  WriteLogHeader(run);
  if (ReadArguments(run) == Arguments::kHelp) return LOGMAINTHELP(run);

  DATECHECK(run);
  try {
    RunModes(run);
  } catch (const Halt& halt) {
    return Stop(run, halt);
  }
  return WRAPUP(run);
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv) {
  // One run at a time: a second run stops here, before it reads or writes
  // anything. The lock is held until the process ends, past the activity
  // log's last move.
  RunDirectoryLock lock;
  if (lock.Take(CurrentDirectory()) == RunDirectoryLock::Outcome::kBusy) {
    std::cerr << lock.BusyText() << std::endl;
    return 1;
  }
  Run run;
  try {
    return StartAndRun(run, argv);
  } catch (const std::exception& e) {
    Halt halt = Unexpected(e);
    if (run.LOGFILE.is_open()) return Stop(run, halt);
    for (const std::string& line : halt.console) std::cerr << line << std::endl;
    return 1;
  }
}

}  // namespace hubtally
