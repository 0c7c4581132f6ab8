#include "app/modes.h"

#include <optional>
#include <string_view>

#include "app/log_readings.h"
#include "backup/backup.h"
#include "base/file_system.h"
#include "base/report_date.h"
#include "base/run_error.h"
#include "base/stop_request.h"
#include "base/text_field.h"
#include "collect/log_counts.h"
#include "report/address_report.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/node_report.h"

namespace hubtally {
namespace {

// The records of a tally file after the blank one: the filler and the blank
// record left out.
template <class Tally>
std::vector<Tally> AfterBlankRecord(const std::vector<Tally>& records_from_one) {
  if (records_from_one.empty()) return {};
  return std::vector<Tally>(records_from_one.begin() + 1, records_from_one.end());
}

// A tally file that cannot be created ends the run as an unexpected error.
void CreateOrStop(int error, const std::string& path) {
  if (error != 0) throw FileError(error, path);
}

// The section a list mode starts for each log it reads.
void StartListSection(const RunContext& run, const LogToRead& log) {
  run.log.SectionStart(" Reading the " + ToUpperAscii(log.name) + " file");
}

EchoOutcome RunEchoMode(const RunContext& run, LogReadings& logs) {
  EnterDirectory(run.run_dir);
  EchoTotals totals;
  std::string date;
  std::vector<EchoTally> table;
  {  // the store, its records and its index, ends before the report is made
    EchoStore store(run.log);
    CreateOrStop(store.Create(kEchoTallyFile), kEchoTallyFile);
    LogCounts& counts = logs.CountsFor(logs.Of(DataMode::kEcho).front(), DataMode::kEcho);
    run.log.Line(" Processing Incoming Echomail");
    totals = counts.echo_totals;
    date = counts.date;
    WriteEchoCounts(counts, store);
    const RecordIndex last = store.LastRecord();
    store.Close();
    table = TallyFile<EchoCodec>::Load(kEchoTallyFile, 1, last);
    store.AddTrueCounts(table, totals);
  }
  EchoOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report =
      MakeEchoReport(std::move(table), run.options.echo_sorts,
                     {run.settings.excluded_echoes, run.settings.excluded_networks}, totals, date);
  ReportFile out(kEchoReportFile);
  run.log.Line(" Generating Report");
  WriteEchoReport(out, outcome.report, run.page);
  return outcome;
}

NodeOutcome RunNodeMode(const RunContext& run, LogReadings& logs, SessionHours& hours) {
  EnterDirectory(run.run_dir);
  std::string report_date;
  std::vector<NodeTally> table;
  std::optional<ReportFile> out;
  {  // the store, its records and its index, ends before the report is made
    NodeStore store(run.log);
    for (size_t place : logs.Of(DataMode::kNodes)) {
      LogCounts& counts = logs.CountsFor(place, DataMode::kNodes);
      const LogKind kind = logs.log(place).log->kind;
      if (kind == LogKind::kUtility) {
        // The tally file is made once the utility log, the first, has opened.
        CreateOrStop(store.Create(kNodeTallyFile), kNodeTallyFile);
        report_date = counts.date;
      }
      if (counts.hours) hours.Add(*counts.hours);
      WriteNodeCounts(kind, counts, store, run.log);
    }
    store.Close();
    out.emplace(kNodeReportFile);
    table = TallyFile<NodeCodec>::LoadAll(kNodeTallyFile);
    store.AddTrueCounts(table);
  }
  NodeOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report = MakeNodeReport(std::move(table), run.settings.own_addresses, report_date);
  WriteNodeReport(*out, outcome.report, run.page);
  return outcome;
}

MailerOutcome RunMailerMode(const RunContext& run, LogReadings& logs, std::string report_date) {
  std::vector<MailerTally> table;
  {  // the store, its records and its index, ends before the report is made
    MailerStore store;
    if (store.Create(kMailerTallyFile) != 0) {
      throw RunError({"File maillist.dat could not be rewritten"},
                     " ERROR: Could not rewrite MAILLIST.DAT! ");
    }
    // A date set earlier in the run stays; otherwise the server log, the
    // first, gives it.
    bool dating = report_date.empty();
    bool first = true;
    for (size_t place : logs.Of(DataMode::kMailers)) {
      LogCounts& counts = logs.CountsFor(place, DataMode::kMailers);
      StartListSection(run, logs.log(place));
      if (first) store.WriteBlankRecord();
      if (first && dating) {
        PlusLineDate date(kListDateWidth);
        counts.list_dates.ShowTo(date);
        report_date = date.date();
      }
      first = false;
      WriteMailers(counts, store);
    }
    table = TallyFile<MailerCodec>::Load(kMailerTallyFile, 1, store.LastRecord());
    store.AddTrueCounts(table);
  }
  MailerOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report = MakeMailerReport(std::move(table), report_date);
  ReportFile out(kMailerReportFile);
  WriteMailerReport(out, outcome.report, run.page);
  return outcome;
}

AddressOutcome RunAddressMode(const RunContext& run, LogReadings& logs, std::string report_date) {
  AddressOutcome outcome;
  {  // the store, its records and its index, ends before the report is made
    AddressStore store;
    if (store.Create(kAddressTallyFile) != 0) {
      throw RunError({"File onetlist.dat could not be rewritten"},
                     " ERROR: Could not rewrite ONETLIST.DAT! ");
    }
    for (size_t place : logs.Of(DataMode::kAddresses)) {
      LogCounts& counts = logs.CountsFor(place, DataMode::kAddresses);
      StartListSection(run, logs.log(place));
      // Each log's first lines may set the date (the date rule of
      // PlusLineDate, started from the date as it stands).
      PlusLineDate date(kListDateWidth, report_date);
      counts.list_dates.ShowTo(date);
      report_date = date.date();
      WriteAddresses(counts, store);
    }
    store.Close();
    // The list has no blank record: every entry counts.
    outcome.tallies = TallyFile<AddressCodec>::Load(kAddressTallyFile, 1, store.LastRecord());
    store.AddTrueCounts(outcome.tallies);
  }
  outcome.report = MakeAddressReport(outcome.tallies, report_date);
  ReportFile out(kAddressReportFile);
  run.log.SectionStart(" Generating Other Network Report");
  WriteAddressReport(out, outcome.report, run.page);
  return outcome;
}

// Runs one mode, telling the hooks how it ended.
template <class Mode>
void RunMode(DataMode which, Mode mode, RunOutcome& outcome, const ModeHooks& hooks) {
  try {
    mode();
  } catch (const StopRequest&) {
    throw;  // a requested stop ends the run, whatever the hooks
  } catch (const RunError& error) {
    if (!hooks.failed) throw;
    hooks.failed(which, error);
    return;
  }
  if (hooks.done) hooks.done(which, outcome);
}

}  // namespace

void RunDataModes(const RunContext& run, Executor& workers, RunOutcome& outcome,
                  const ModeHooks& hooks) {
  const Options& options = run.options;
  LogReadings logs(run, workers);
  std::string& date = outcome.report_date;
  if (options.echo) {
    RunMode(
        DataMode::kEcho,
        [&] {
          outcome.echo = RunEchoMode(run, logs);
          date = outcome.echo->report.date;
        },
        outcome, hooks);
  }
  if (options.nodes) {
    RunMode(
        DataMode::kNodes,
        [&] {
          SessionHours hours;
          outcome.nodes = RunNodeMode(run, logs, hours);
          outcome.session_hours = hours;
        },
        outcome, hooks);
  }
  if (options.mailers) {
    RunMode(
        DataMode::kMailers,
        [&] {
          outcome.mailers = RunMailerMode(run, logs, date);
          date = outcome.mailers->report.date;
        },
        outcome, hooks);
  }
  if (options.addresses) {
    RunMode(
        DataMode::kAddresses,
        [&] {
          outcome.addresses = RunAddressMode(run, logs, date);
          date = outcome.addresses->report.date;
        },
        outcome, hooks);
  }
}

void BackupMode(const RunContext& run, const BackupDay& day) {
  BackupDirectories dirs = EnterBackupDay(run.run_dir, run.settings.host_log_dir, day, run.log);
  MoveHostLogs(dirs, run.log);
}

}  // namespace hubtally
