#include "control/modes.h"

#include "backup/backup.h"
#include "collect/echo_collector.h"
#include "collect/node_collectors.h"
#include "control/fs.h"
#include "control/halt.h"
#include "report/echo_report.h"
#include "report/node_report.h"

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
  if (int error = MISLOG.Open(run.ORVANELOGS + "mis.log"); error != 0) {
    throw Halt{{"File handling error occurred. Details: " + ErrorText(error)}, {}};
  }
  NODESTATMIS(run, store, MISLOG);
  // The rotated server logs, up to the first missing number.
  for (;;) {
    std::string rotated = run.ORVANELOGS + "mis." + std::to_string(run.COUNTER) + ".log";
    if (!FileExists(rotated)) break;
    if (int error = MISLOG.Open(rotated); error != 0) {
      throw Halt{{"File handling error occurred. Details: " + ErrorText(error), rotated}, {}};
    }
    NODESTATMIS(run, store, MISLOG);
    ++run.COUNTER;
  }

  NODESTATFIDOPOLL(run, store);
  if (FileExists(run.ORVANELOGS + "qwkpoll.log")) NODEQWK(run, store);
  store.Close();
  NODEREPORT(run);
}
void MailerMode(Run&) {}
void OtherNetMode(Run&) {}
void BackupMode(Run& run) {
  BackupDirectories dirs = CREATEDIRECTORY(run);
  MOVELOGS(run, dirs);
}

}  // namespace hubtally
