#include "app/modes.h"

#include <memory>
#include <optional>
#include <string_view>

#include "backup/backup.h"
#include "base/file_system.h"
#include "base/line_reader.h"
#include "base/line_worker.h"
#include "base/report_date.h"
#include "base/run_error.h"
#include "base/stop_request.h"
#include "base/text_field.h"
#include "collect/address_collector.h"
#include "collect/echo_collector.h"
#include "collect/gathered_counts.h"
#include "collect/gathered_sessions.h"
#include "collect/host_log.h"
#include "collect/mailer_collector.h"
#include "collect/node_collectors.h"
#include "collect/node_session_logs.h"
#include "report/address_report.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/node_report.h"

namespace hubtally {

// What a mode's reading gathers for the modes after it, so that a run reads
// each host log once: the E mode's reading of the utility log serves the N
// mode; the N mode's reading of the server and poll logs serves the M and T
// modes, or, without N, the M mode's serves the T mode. On a second core the
// N mode's reading of the server and poll logs runs during the E mode. A
// later mode uses what was gathered for it when the logs it finds are the
// ones gathered, and reads them itself otherwise.
struct LaterModes {
  bool threaded = false;  // gathering on second threads
  // The utility log's counts for the N mode gathered on a thread of their
  // own. Only with a third core: on two, the server logs' thread and the E
  // mode already keep both busy, and the N mode's counts taken from the
  // lines the E mode reads cost less than handing every line to a thread.
  bool utility_log_on_thread = false;
  // The N mode's thread reads the later rotated server logs itself when it
  // would wait for them. Only with a third core: on two, the E mode's end
  // finds both busy, and the counters of its own cost more CPU time than
  // the shared reading saves.
  bool node_mode_shares_session_logs = false;
  std::optional<GatheredNodeMessages> node_messages;
  std::optional<GatheredMailers> mailers;
  std::optional<GatheredAddresses> addresses;
  // Last, so that it ends first: it shows the logs to the lists above.
  std::optional<GatheredSessions> sessions;
};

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

// The logs the mailer and address modes read: mis.log always, then mis.1.log
// and fidopoll.log when present.
std::vector<std::string> ListLogs(const RunContext& run) {
  std::vector<std::string> names = {"mis.log"};
  for (const char* name : {"mis.1.log", "fidopoll.log"}) {
    if (PathExists(run.settings.host_log_dir + name)) names.emplace_back(name);
  }
  return names;
}

// Opens list log `name` into `reader` and starts its section of the activity
// log; a log that cannot be opened ends the run.
void OpenListLog(const RunContext& run, LineReader& reader, const std::string& name) {
  const std::string upper = ToUpperAscii(name);
  if (reader.Open(run.settings.host_log_dir + name) != 0) {
    throw RunError({"File " + name + " could not be opened"},
                   " ERROR: Could not open " + upper + "! ");
  }
  run.log.SectionStart(" Reading the " + upper + " file");
}

// What was gathered for a list mode, when it covers exactly the logs the mode
// now finds, each read to its end; its counting finished first.
template <class Gathered>
const Gathered* Usable(std::optional<Gathered>& gathered, const std::vector<std::string>& names) {
  if (!gathered) return nullptr;
  gathered->Finish();
  if (gathered->logs().size() != names.size()) return nullptr;
  for (size_t k = 0; k < names.size(); ++k) {
    const auto& log = gathered->logs()[k];
    if (log.name != names[k] || !log.complete) return nullptr;
  }
  return &*gathered;
}

// A list mode's turn with what was gathered for it: each log is still opened
// (the run stops where it would have) and gets its section start; the list
// file then holds what the mode would have counted up to that log.
template <class Store, class Gathered, class AfterLog>
void WriteGatheredList(const RunContext& run, Store& store, const Gathered& gathered,
                       AfterLog after_log) {
  LineReader reader;
  for (const auto& log : gathered.logs()) {
    OpenListLog(run, reader, log.name);
    reader.Close();
    store.WriteRecords(log.records_after);
    after_log(log);
  }
}

// Opens session log `name` for the N mode: a log that cannot be opened ends
// the run, each in its own words.
void OpenSessionLog(const RunContext& run, LineReader& reader, const std::string& name) {
  const std::string path = run.settings.host_log_dir + name;
  if (name == "fidopoll.log") {
    OpenHostLog(reader, run.settings.host_log_dir, name, "File fidopoll.log, could not be opened",
                " ERROR: Could not open FIDOPOLL.LOG! ");
  } else if (int error = reader.Open(path); error != 0) {
    if (name == "mis.log") throw RunError({FileHandlingErrorLine(ErrorText(error))});
    throw RunError({FileHandlingErrorLine(ErrorText(error)), path});
  }
}

// The N mode's counts of the server and poll logs. What was read during the
// E mode is taken log by log, each as soon as it is read, while it is the
// log this mode finds next; from the first that is not (read short, a log
// gone or new since), the logs are read now, shown to the M and T lists
// when none was taken.
void CountSessions(const RunContext& run, NodeStore& store, LaterModes* later) {
  const std::string& host = run.settings.host_log_dir;
  auto open = [&](LineReader& reader, const std::string& name) {
    OpenSessionLog(run, reader, name);
  };
  size_t taken = 0;
  if (later && later->sessions) {
    const std::vector<std::string> names = SessionLogNames(host);
    for (; taken < names.size(); ++taken) {
      std::unique_ptr<GatheredSessions::Log> log = later->sessions->NextLog();
      if (!log || log->name != names[taken]) break;
      log->held.CountInto(store, run.log, [&](const std::string& name) {
        LineReader reader;
        open(reader, name);
      });
    }
    later->sessions.reset();  // what is still being read is not needed
    if (taken == names.size()) return;
  }
  SessionLogReading how;
  how.open = open;
  if (later && taken == 0 && run.options.mailers) {
    how.lists.mailers = &later->mailers.emplace(later->threaded);
  }
  if (later && taken == 0 && run.options.addresses) {
    how.lists.addresses = &later->addresses.emplace(later->threaded);
  }
  SectionsIntoStore out(store, run.log);
  CountSessionLogs(host, out, how, static_cast<int32_t>(taken));
}

EchoOutcome RunEchoMode(const RunContext& run, LaterModes* later) {
  EnterDirectory(run.run_dir);
  EchoStore store(run.log);
  CreateOrStop(store.Create(kEchoTallyFile), kEchoTallyFile);
  LineReader utility_log;
  OpenHostLog(utility_log, run.settings.host_log_dir, "mutil.log",
              "File mutil.log, could not be opened", {});
  if (later && later->threaded && run.options.nodes) {
    // The server and poll logs are the N mode's largest part: read on a
    // second core while this mode reads the utility log.
    ListReaders lists;
    if (run.options.mailers) lists.mailers = &later->mailers.emplace(true);
    if (run.options.addresses) lists.addresses = &later->addresses.emplace(true);
    later->sessions.emplace(run.settings.host_log_dir, lists,
                            later->node_mode_shares_session_logs);
  }
  run.log.Line(" Processing Incoming Echomail");
  EchoLogCounter counter(run.settings.own_addresses, store);
  GatheredNodeMessages* nodes = later && run.options.nodes
                                    ? &later->node_messages.emplace(later->utility_log_on_thread)
                                    : nullptr;
  if (nodes) nodes->Follow(utility_log);
  std::string_view line;
  while (utility_log.Next(line)) {
    counter.Line(utility_log, line);
    if (nodes) nodes->Line(utility_log, line);
  }
  if (nodes) nodes->EndLog();
  EchoLogCount count = counter.Count();
  const RecordIndex last = store.LastRecord();
  store.Close();

  std::vector<EchoTally> table = TallyFile<EchoCodec>::Load(kEchoTallyFile, 1, last);
  store.AddTrueCounts(table, count.totals);
  EchoOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report = MakeEchoReport(std::move(table), run.options.echo_sorts,
                                  {run.settings.excluded_echoes, run.settings.excluded_networks},
                                  count.totals, count.report_date);
  ReportFile out(kEchoReportFile);
  run.log.Line(" Generating Report");
  WriteEchoReport(out, outcome.report, run.page);
  return outcome;
}

NodeOutcome RunNodeMode(const RunContext& run, LaterModes* later) {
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
    // Counts an E mode that stopped half-way gathered (a caller with a
    // `failed` hook goes on after it) stand for part of the log: read it.
    if (later && later->node_messages && later->node_messages->Finish()) {
      later->node_messages->CountInto(store);
      report_date = later->node_messages->date();
      later->node_messages.reset();
    } else {
      report_date = CountUtilityLogNodes(utility_log, store);
    }
  }
  CountSessions(run, store, later);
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
  store.AddTrueCounts(table);
  NodeOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report = MakeNodeReport(std::move(table), run.settings.own_addresses, report_date);
  WriteNodeReport(out, outcome.report, run.page);
  return outcome;
}

MailerOutcome RunMailerMode(const RunContext& run, std::string report_date, LaterModes* later) {
  MailerStore store;
  if (store.Create(kMailerTallyFile) != 0) {
    throw RunError({"File maillist.dat could not be rewritten"},
                   " ERROR: Could not rewrite MAILLIST.DAT! ");
  }
  // A date set earlier in the run stays; otherwise the server log gives it.
  const bool dating = report_date.empty();
  const std::vector<std::string> names = ListLogs(run);
  if (const GatheredMailers* gathered = later ? Usable(later->mailers, names) : nullptr) {
    WriteGatheredList(run, store, *gathered, [&](const GatheredMailers::Log& log) {
      if (!dating || log.name != "mis.log") return;
      PlusLineDate date(kListDateWidth);
      log.dates.ShowTo(date);
      report_date = date.date();
    });
  } else {
    ListReaders lists;
    if (later && run.options.addresses) {
      lists.addresses = &later->addresses.emplace(later->threaded);
    }
    LineReader reader;
    for (const std::string& name : names) {
      OpenListLog(run, reader, name);
      MailerCounter counter(store);
      PlusLineDate date(kListDateWidth);
      bool scanning = false;
      if (name == "mis.log") {
        store.WriteBlankRecord();
        scanning = dating;  // taken while the mailers are counted
      }
      ReadLog(
          reader,
          [&](std::string_view line) {
            if (scanning) scanning = date.Look(line);
            counter.Line(reader, line);
          },
          lists, name);
      if (dating && name == "mis.log") report_date = date.date();
    }
  }
  if (later) later->mailers.reset();

  std::vector<MailerTally> table =
      TallyFile<MailerCodec>::Load(kMailerTallyFile, 1, store.LastRecord());
  store.AddTrueCounts(table);
  MailerOutcome outcome{{}, AfterBlankRecord(table)};
  outcome.report = MakeMailerReport(std::move(table), report_date);
  ReportFile out(kMailerReportFile);
  WriteMailerReport(out, outcome.report, run.page);
  return outcome;
}

AddressOutcome RunAddressMode(const RunContext& run, std::string report_date, LaterModes* later) {
  AddressStore store;
  if (store.Create(kAddressTallyFile) != 0) {
    throw RunError({"File onetlist.dat could not be rewritten"},
                   " ERROR: Could not rewrite ONETLIST.DAT! ");
  }
  // Each log's first lines may set the date (the date rule of PlusLineDate,
  // started from the date as it stands).
  const std::vector<std::string> names = ListLogs(run);
  if (const GatheredAddresses* gathered = later ? Usable(later->addresses, names) : nullptr) {
    WriteGatheredList(run, store, *gathered, [&](const GatheredAddresses::Log& log) {
      PlusLineDate date(kListDateWidth, report_date);
      log.dates.ShowTo(date);
      report_date = date.date();
    });
  } else {
    LineReader reader;
    for (const std::string& name : names) {
      OpenListLog(run, reader, name);
      PlusLineDate date(kListDateWidth, report_date);
      CountAddressLog(reader, store, date);
      report_date = date.date();
    }
  }
  if (later) later->addresses.reset();
  store.Close();

  // The list has no blank record: every entry counts.
  AddressOutcome outcome{{},
                         TallyFile<AddressCodec>::Load(kAddressTallyFile, 1, store.LastRecord())};
  store.AddTrueCounts(outcome.tallies);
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

EchoOutcome EchoMode(const RunContext& run) { return RunEchoMode(run, nullptr); }
NodeOutcome NodeMode(const RunContext& run) { return RunNodeMode(run, nullptr); }
MailerOutcome MailerMode(const RunContext& run, std::string report_date) {
  return RunMailerMode(run, std::move(report_date), nullptr);
}
AddressOutcome AddressMode(const RunContext& run, std::string report_date) {
  return RunAddressMode(run, std::move(report_date), nullptr);
}

void RunDataModes(const RunContext& run, RunOutcome& outcome, const ModeHooks& hooks) {
  const Options& options = run.options;
  LaterModes later;
  const int cores = CoresAvailable();
  later.threaded = cores > 1;
  later.utility_log_on_thread = cores > 2;
  later.node_mode_shares_session_logs = cores > 2;
  std::string report_date;  // shared by the echomail, mailer and address reports
  if (options.echo) {
    RunMode(
        DataMode::kEcho,
        [&] {
          outcome.echo = RunEchoMode(run, &later);
          report_date = outcome.echo->report.date;
        },
        outcome, hooks);
  }
  if (options.nodes) {
    RunMode(
        DataMode::kNodes, [&] { outcome.nodes = RunNodeMode(run, &later); }, outcome, hooks);
  }
  // A node mode that stopped before the server logs leaves their reading
  // going: the lists it feeds are whole only once it ended.
  if (later.sessions) {
    later.sessions->Finish();
    later.sessions.reset();
  }
  if (options.mailers) {
    RunMode(
        DataMode::kMailers,
        [&] {
          outcome.mailers = RunMailerMode(run, report_date, &later);
          report_date = outcome.mailers->report.date;
        },
        outcome, hooks);
  }
  if (options.addresses) {
    RunMode(
        DataMode::kAddresses,
        [&] {
          outcome.addresses = RunAddressMode(run, report_date, &later);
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
