#include "app/modes.h"

#include <string_view>

#include "backup/backup.h"
#include "base/file_system.h"
#include "base/line_reader.h"
#include "base/report_date.h"
#include "base/run_error.h"
#include "base/text_field.h"
#include "collect/address_collector.h"
#include "collect/echo_collector.h"
#include "collect/host_log.h"
#include "collect/mailer_collector.h"
#include "collect/node_collectors.h"
#include "report/address_report.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/node_report.h"

namespace hubtally {
namespace {

// The mailer and address reports take ten characters of a "+" line as their
// date; the echomail report's date, six, is the utility log's.
constexpr size_t kListDateWidth = 10;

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

// The logs the mailer and address modes read: mis.log always, then mis.1.log
// and fidopoll.log when present. Each is opened into `reader` with its
// section start, then handed to `read(is_server_log)`.
template <class Read>
void ReadListLogs(const RunContext& run, LineReader& reader, Read read) {
  for (std::string_view name : {"mis.log", "mis.1.log", "fidopoll.log"}) {
    const bool server_log = name == "mis.log";
    const std::string path = run.settings.host_log_dir + std::string(name);
    if (!server_log && !PathExists(path)) continue;
    const std::string upper = ToUpperAscii(name);
    if (reader.Open(path) != 0) {
      throw RunError({"File " + std::string(name) + " could not be opened"},
                     " ERROR: Could not open " + upper + "! ");
    }
    run.log.SectionStart(" Reading the " + upper + " file");
    read(server_log);
  }
}

// The server log and its rotated copies, mis.1.log, mis.2.log, ... up to the
// first missing number, each read for the fifteen server instances.
void CountServerLogs(const RunContext& run, NodeStore& store) {
  const std::string& host = run.settings.host_log_dir;
  LineReader server_log;
  if (int error = server_log.Open(host + "mis.log"); error != 0) {
    throw RunError({FileHandlingErrorLine(ErrorText(error))});
  }
  CountServerLog(server_log, store, run.log);
  for (int32_t n = 1;; ++n) {
    std::string rotated = host + "mis." + std::to_string(n) + ".log";
    if (!PathExists(rotated)) break;
    if (int error = server_log.Open(rotated); error != 0) {
      throw RunError({FileHandlingErrorLine(ErrorText(error)), rotated});
    }
    CountServerLog(server_log, store, run.log);
  }
}

}  // namespace

EchoOutcome EchoMode(const RunContext& run) {
  EnterDirectory(run.run_dir);
  EchoStore store(run.log);
  CreateOrStop(store.Create(kEchoTallyFile), kEchoTallyFile);
  LineReader utility_log;
  OpenHostLog(utility_log, run.settings.host_log_dir, "mutil.log",
              "File mutil.log, could not be opened", {});
  run.log.Line(" Processing Incoming Echomail");
  EchoLogCount count = CountEchoLog(utility_log, run.settings.own_addresses, store);
  const RecordIndex last = store.LastRecord();
  store.Close();

  std::vector<EchoTally> table = TallyFile<EchoCodec>::Load(kEchoTallyFile, 1, last);
  EchoOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report = MakeEchoReport(std::move(table), run.options.echo_sorts,
                                  {run.settings.excluded_echoes, run.settings.excluded_networks},
                                  count.totals, count.report_date);
  ReportFile out(kEchoReportFile);
  run.log.Line(" Generating Report");
  WriteEchoReport(out, outcome.report, run.page);
  return outcome;
}

NodeOutcome NodeMode(const RunContext& run) {
  EnterDirectory(run.run_dir);
  const std::string& host = run.settings.host_log_dir;
  NodeStore store(run.log);
  std::string report_date;
  {
    LineReader utility_log;
    OpenHostLog(utility_log, host, "mutil.log", "File mutil.log, could not be opened",
                " ERROR: Could not open MUTIL.LOG! ");
    CreateOrStop(store.Create(kNodeTallyFile), kNodeTallyFile);
    run.log.SectionStart(" Reading MUTIL.LOG to gather information");
    report_date = CountUtilityLogNodes(utility_log, store);
  }
  CountServerLogs(run, store);
  {
    LineReader poll_log;
    OpenHostLog(poll_log, host, "fidopoll.log", "File fidopoll.log, could not be opened",
                " ERROR: Could not open FIDOPOLL.LOG! ");
    run.log.SectionStart(" Reading the FIDOPOLL.LOG file");
    CountPollLog(poll_log, store);
  }
  if (PathExists(host + "qwkpoll.log")) {
    LineReader qwk_log;
    OpenHostLog(qwk_log, host, "qwkpoll.log", "File QWKPoll.log, could not be opened",
                " ERROR: Could not open QWKPOLL.LOG! ");
    run.log.SectionStart(" Reading QWKPOLL.LOG to gather information");
    CountQwkLog(qwk_log, store);
  }
  store.Close();

  ReportFile out(kNodeReportFile);
  std::vector<NodeTally> table = TallyFile<NodeCodec>::LoadAll(kNodeTallyFile);
  NodeOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report = MakeNodeReport(std::move(table), run.settings.own_addresses, report_date);
  WriteNodeReport(out, outcome.report, run.page);
  return outcome;
}

MailerOutcome MailerMode(const RunContext& run, std::string report_date) {
  MailerStore store;
  if (store.Create(kMailerTallyFile) != 0) {
    throw RunError({"File maillist.dat could not be rewritten"},
                   " ERROR: Could not rewrite MAILLIST.DAT! ");
  }
  LineReader reader;
  ReadListLogs(run, reader, [&](bool server_log) {
    if (!server_log) return CountMailerLog(reader, store);
    store.WriteBlankRecord();
    // A date set earlier in the run stays; otherwise the server log gives it,
    // taken while its mailers are counted.
    if (!report_date.empty()) return CountMailerLog(reader, store);
    PlusLineDate date(kListDateWidth);
    CountMailerLog(reader, store, &date);
    report_date = date.date();
  });

  std::vector<MailerTally> table =
      TallyFile<MailerCodec>::Load(kMailerTallyFile, 1, store.LastRecord());
  MailerOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report = MakeMailerReport(std::move(table), report_date);
  ReportFile out(kMailerReportFile);
  WriteMailerReport(out, outcome.report, run.page);
  return outcome;
}

AddressOutcome AddressMode(const RunContext& run, std::string report_date) {
  AddressStore store;
  if (store.Create(kAddressTallyFile) != 0) {
    throw RunError({"File onetlist.dat could not be rewritten"},
                   " ERROR: Could not rewrite ONETLIST.DAT! ");
  }
  LineReader reader;
  ReadListLogs(run, reader, [&](bool) {
    PlusLineDate date(kListDateWidth, report_date);
    CountAddressLog(reader, store, date);
    report_date = date.date();
  });
  store.Close();

  // The list has no blank record: every entry counts.
  AddressOutcome outcome{{},
                         TallyFile<AddressCodec>::Load(kAddressTallyFile, 1, store.LastRecord())};
  outcome.report = MakeAddressReport(outcome.tallies, report_date);
  ReportFile out(kAddressReportFile);
  run.log.SectionStart(" Generating Other Network Report");
  WriteAddressReport(out, outcome.report, run.page);
  return outcome;
}

namespace {

// Runs one mode, telling the hooks how it ended.
template <class Mode>
void RunMode(DataMode which, Mode mode, RunOutcome& outcome, const ModeHooks& hooks) {
  try {
    mode();
  } catch (const RunError& error) {
    if (!hooks.failed) throw;
    hooks.failed(which, error);
    return;
  }
  if (hooks.done) hooks.done(which, outcome);
}

}  // namespace

void RunDataModes(const RunContext& run, RunOutcome& outcome, const ModeHooks& hooks) {
  const Options& options = run.options;
  std::string report_date;  // shared by the echomail, mailer and address reports
  if (options.echo) {
    RunMode(
        DataMode::kEcho,
        [&] {
          outcome.echo = EchoMode(run);
          report_date = outcome.echo->report.date;
        },
        outcome, hooks);
  }
  if (options.nodes) {
    RunMode(
        DataMode::kNodes, [&] { outcome.nodes = NodeMode(run); }, outcome, hooks);
  }
  if (options.mailers) {
    RunMode(
        DataMode::kMailers,
        [&] {
          outcome.mailers = MailerMode(run, report_date);
          report_date = outcome.mailers->report.date;
        },
        outcome, hooks);
  }
  if (options.addresses) {
    RunMode(
        DataMode::kAddresses,
        [&] {
          outcome.addresses = AddressMode(run, report_date);
          report_date = outcome.addresses->report.date;
        },
        outcome, hooks);
  }
}

void BackupMode(const RunContext& run, const BackupDay& day) {
  BackupDirectories dirs = EnterBackupDay(run.run_dir, run.settings.host_log_dir, day, run.log);
  MoveHostLogs(dirs, run.log);
}

}  // namespace hubtally
