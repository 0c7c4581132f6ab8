// The body of each mode, called by the program in the fixed order E, N, M, T,
// L. Each reads the host's logs into its tally file and writes its report;
// each throws RunError when it cannot go on.
#pragma once

#include <string>

#include "app/command_line.h"
#include "app/settings.h"
#include "base/activity_log.h"
#include "base/backup_day.h"
#include "report/page.h"

namespace hubtally {

// What every mode is handed, fixed for the run.
struct RunContext {
  const Settings& settings;
  const Options& options;
  const PageTexts& page;
  const std::string& run_dir;  // the directory the run started in
  ActivityLog& log;
};

// The echomail, mailer and address reports print one date, which the modes
// hand on in their order: the E mode sets it from the utility log; the M mode
// keeps a date set earlier in the run and otherwise takes it from the server
// log; the T mode offers the first line of each log it reads, which replaces
// the date when it begins with "+". Each returns the date as it leaves it.
std::string EchoMode(const RunContext& run);
std::string MailerMode(const RunContext& run, std::string report_date);
std::string AddressMode(const RunContext& run, std::string report_date);

// The node report prints a date of its own, from the utility log.
void NodeMode(const RunContext& run);

void BackupMode(const RunContext& run, const BackupDay& day);

}  // namespace hubtally
