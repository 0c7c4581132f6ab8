#include "control/modes.h"

#include "backup/backup.h"
#include "collect/echo_collector.h"
#include "report/echo_report.h"

namespace hubtally {

void EchoMode(Run& run) {
  ECHOSTAT(run);
  std::vector<ECHORECORD> SORTDATA = REPORTSORT(run);
  ECHOREPORT(run, SORTDATA);
}
void NodeMode(Run&) {}
void MailerMode(Run&) {}
void OtherNetMode(Run&) {}
void BackupMode(Run& run) {
  BackupDirectories dirs = CREATEDIRECTORY(run);
  MOVELOGS(run, dirs);
}

}  // namespace hubtally
