// The data modes E, N, M, T, run in that fixed order, and the L mode after
// them. Each data mode counts what the readings of its host logs gave it
// (log_readings.h) into its tally file and writes its report; each throws
// RunError when it cannot go on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/host_logs.h"
#include "app/settings.h"
#include "base/activity_log.h"
#include "base/backup_day.h"
#include "base/executor.h"
#include "base/run_error.h"
#include "report/address_report.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/node_report.h"
#include "report/page.h"
#include "store/session_hours.h"

namespace hubtally {

// What every mode is handed, fixed for the run.
struct RunContext {
  const Settings& settings;
  const Options& options;
  const PageTexts& page;
  const std::string& run_dir;  // the directory the run started in
  ActivityLog& log;
};

// What a data mode produced: its report as written, and its tally file's
// records in file order, the filler and the blank record left out.
template <class Report, class Tally>
struct ModeOutcome {
  Report report;
  std::vector<Tally> tallies;
};
using EchoOutcome = ModeOutcome<EchoReport, EchoTally>;
using NodeOutcome = ModeOutcome<NodeReport, NodeTally>;
using MailerOutcome = ModeOutcome<MailerReport, MailerTally>;
using AddressOutcome = ModeOutcome<AddressReport, AddressTally>;

void BackupMode(const RunContext& run, const BackupDay& day);

// What the data modes of a run produced, for the outputs beyond the reports.
struct RunOutcome {
  std::optional<EchoOutcome> echo;
  std::optional<NodeOutcome> nodes;
  std::optional<MailerOutcome> mailers;
  std::optional<AddressOutcome> addresses;
  // The N mode's sessions by the hour of their stamps, of every server log
  // and the poll log.
  std::optional<SessionHours> session_hours;
  // The echomail, mailer and address reports print one date, which the
  // modes hand on in their order: the E mode sets it from the utility log;
  // the M mode keeps a date set earlier and otherwise takes it from the
  // server log; the T mode offers the first line of each log it reads, which
  // replaces the date when it begins with "+". Each report's date is the
  // date as its mode leaves it; this is the date as the last of them left
  // it, where a later RunDataModes goes on from. (The node report prints a
  // date of its own, from the utility log.)
  std::string report_date;
};

// Who hears of each data mode as it ends.
struct ModeHooks {
  // Called as soon as a mode is done, its outcome kept in the run's outcome.
  std::function<void(DataMode, const RunOutcome&)> done;
  // Called when a mode stops with an error, after which the next mode goes
  // on; without it the error ends the run.
  std::function<void(DataMode, const RunError&)> failed;
};

// The selected data modes (E, N, M, T) in their fixed order, their host
// logs read on `workers`. What the run leaves, its stop included, is the
// same whatever the number of the workers' threads.
void RunDataModes(const RunContext& run, Executor& workers, RunOutcome& outcome,
                  const ModeHooks& hooks = {});

}  // namespace hubtally
