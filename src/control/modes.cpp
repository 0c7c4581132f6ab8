#include "control/modes.h"

#include "collect/echo_collector.h"
#include "collect/line_reader.h"
#include "collect/mailer_collector.h"
#include "collect/onet_collector.h"
#include "control/fs.h"
#include "control/halt.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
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
void NodeMode(Run&) {}
void MailerMode(Run& run) {
  MailerStore store(run);
  if (store.Create() != 0) {
    throw Halt{{"File maillist.dat could not be rewritten"},
               " ERROR: Could not rewrite MAILLIST.DAT! "};
  }
  LineReader MISLOG;
  for (const char* name : {"mis.log", "mis.1.log", "fidopoll.log"}) {
    const bool server_log = name == std::string_view("mis.log");
    if (!server_log && !PathExists(run.ORVANELOGS + name)) continue;
    const std::string upper = UPCASESTR(name);
    if (MISLOG.Open(run.ORVANELOGS + name) != 0) {
      throw Halt{{std::string("File ") + name + " could not be opened"},
                 " ERROR: Could not open " + upper + "! "};
    }
    run.LOGFILE.SectionStart(" Reading the " + upper + " file");
    if (server_log) {
      run.LASTREC = 1;
      store.Append(MAILERLOG{});  // the blank record 1
    }
    // The date scan over mis.log is made while its mailers are counted.
    MAILDATAMIS(run, store, MISLOG, server_log);
  }
  std::vector<MAILERLOG> MAILDATA = MAILDATASORT(run);
  MAILDATAREPORT(run, MAILDATA);
}

void OtherNetMode(Run& run) {
  OnetStore store(run);
  if (store.Create() != 0) {
    throw Halt{{"File onetlist.dat could not be rewritten"},
               " ERROR: Could not rewrite ONETLIST.DAT! "};
  }
  run.LASTREC = 0;
  LineReader MISLOG;
  for (const char* name : {"mis.log", "mis.1.log", "fidopoll.log"}) {
    const bool server_log = name == std::string_view("mis.log");
    if (!server_log && !PathExists(run.ORVANELOGS + name)) continue;
    const std::string upper = UPCASESTR(name);
    if (MISLOG.Open(run.ORVANELOGS + name) != 0) {
      throw Halt{{std::string("File ") + name + " could not be opened"},
                 " ERROR: Could not open " + upper + "! "};
    }
    run.LOGFILE.SectionStart(" Reading the " + upper + " file");
    OTHERNETMIS(run, store, MISLOG);
  }
  store.Close();
  std::vector<OTHERNETS> ONETDATA = ONETSORT(run);
  OTHERNETREPORT(run, ONETDATA);
}
void BackupMode(Run&) {}

}  // namespace hubtally
