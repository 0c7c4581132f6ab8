/*
 * Carries out the five modes, each a fixed chain of steps over the shared Run. The echo, mailer
 * and other-network modes collect, sort and report; the node mode collects through its store and
 * then reports; the backup mode makes directories and moves logs. Results pass from step to step
 * through Run, the stores and the sorted vectors, so the order of the calls matters. A needed log
 * or list that cannot be opened or created ends the mode with a Halt.
 */
#include "control/modes.h"

#include "backup/backup.h"
#include "collect/echo_collector.h"
#include "collect/line_reader.h"
#include "collect/mailer_collector.h"
#include "collect/node_collectors.h"
#include "collect/onet_collector.h"
#include "control/fs.h"
#include "control/halt.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/node_report.h"
#include "report/onet_report.h"
#include "store/echo_store.h"
#include "store/mailer_store.h"
#include "store/onet_store.h"

namespace hubtally {

void EchoMode(Run& run) {
  ECHOSTAT(run);
  std::vector<ECHORECORD> SORTDATA = REPORTSORT(run);
  ECHOREPORT(run, SORTDATA);
}

void NodeMode(Run& run) {
  NodeStore store(run);
  NODESTAT(run, store);

  LineReader MISLOG;
  // There is no test for presence here: a missing mis.log ends the mode, while the rotated logs
  // and qwkpoll.log may be absent.
  if (int error = MISLOG.Open(run.ORVANELOGS + "mis.log"); error != 0) {
    throw Halt{{"File handling error occurred. Details: " + ErrorText(error)}, {}};
  }
  NODESTATMIS(run, store, MISLOG);
  // The rotated server logs, up to the first missing number.
  for (;;) {
    // COUNTER starts at 1 from the driver. With mis.1.log, mis.2.log and mis.4.log present, the
    // loop ends at 3 and mis.4.log is not read.
    std::string rotated = run.ORVANELOGS + "mis." + std::to_string(run.COUNTER) + ".log";
    if (!PathExists(rotated)) break;
    if (int error = MISLOG.Open(rotated); error != 0) {
      throw Halt{{"File handling error occurred. Details: " + ErrorText(error), rotated}, {}};
    }
    NODESTATMIS(run, store, MISLOG);
    ++run.COUNTER;
  }

  NODESTATFIDOPOLL(run, store);
  if (PathExists(run.ORVANELOGS + "qwkpoll.log")) NODEQWK(run, store);
  // NODEREPORT receives only the run, not the store, so the store is closed before it starts.
  store.Close();
  NODEREPORT(run);
}
namespace {

// The logs the mailer and other-network modes read: mis.log always, then
// mis.1.log and fidopoll.log when present. Each is opened into MISLOG with
// its section start, then handed to `read(is_server_log)`.
template <class Read>
void ReadListLogs(Run& run, LineReader& MISLOG, Read read) {
  for (std::string_view name : {"mis.log", "mis.1.log", "fidopoll.log"}) {
    const bool server_log = name == "mis.log";
    const std::string path = run.ORVANELOGS + std::string(name);
    // Only mis.log goes on to Open without this test, so its absence is an error and that of the
    // other two is not.
    if (!server_log && !PathExists(path)) continue;
    const std::string upper = UPCASESTR(name);
    if (MISLOG.Open(path) != 0) {
      throw Halt{{"File " + std::string(name) + " could not be opened"},
                 " ERROR: Could not open " + upper + "! "};
    }
    run.LOGFILE.SectionStart(" Reading the " + upper + " file");
    read(server_log);
  }
}

}  // namespace

void MailerMode(Run& run) {
  MailerStore store(run);
  if (store.Create() != 0) {
    throw Halt{{"File maillist.dat could not be rewritten"},
               " ERROR: Could not rewrite MAILLIST.DAT! "};
  }
  LineReader MISLOG;
  ReadListLogs(run, MISLOG, [&](bool server_log) {
    if (server_log) {
      // mis.log is first in the list, so the blank record and its count are in place before any
      // mailer is counted.
      run.LASTREC = 1;
      store.Append(MAILERLOG{});  // the blank record 1
    }
    // The date scan over mis.log is made while its mailers are counted.
    MAILDATAMIS(run, store, MISLOG, server_log);
  });
  std::vector<MAILERLOG> MAILDATA = MAILDATASORT(run);
  MAILDATAREPORT(run, MAILDATA);
}

void OtherNetMode(Run& run) {
  OnetStore store(run);
  if (store.Create() != 0) {
    throw Halt{{"File onetlist.dat could not be rewritten"},
               " ERROR: Could not rewrite ONETLIST.DAT! "};
  }
  // LASTREC lives in Run, and MailerMode may have run before and left its own count there.
  run.LASTREC = 0;
  LineReader MISLOG;
  ReadListLogs(run, MISLOG, [&](bool) { OTHERNETMIS(run, store, MISLOG); });
  store.Close();
  std::vector<OTHERNETS> ONETDATA = ONETSORT(run);
  OTHERNETREPORT(run, ONETDATA);
}

// The driver calls this mode last, after the modes that read the logs.
void BackupMode(Run& run) {
  BackupDirectories dirs = CREATEDIRECTORY(run);
  MOVELOGS(run, dirs);
}

}  // namespace hubtally
