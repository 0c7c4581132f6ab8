/*
 * Counts the messages exchanged with QWK networks, carrying the network's address and the last
 * size from line to line until an import or export line uses them.
 */
#include "collect/field.h"
#include "collect/host_log.h"
#include "collect/node_collectors.h"
#include "collect/node_scheme.h"
#include "control/fs.h"

namespace hubtally {

void NODEQWK(Run& run, NodeStore& store) {
  EnterDirectory(run.RUNPATH);
  LineReader QWKPOLL;
  OpenHostLog(run, QWKPOLL, "qwkpoll.log", "File QWKPoll.log, could not be opened",
              " ERROR: Could not open QWKPOLL.LOG! ");
  run.LOGFILE.SectionStart(" Reading QWKPOLL.LOG to gather information");
  // The size of the last size line; a counted export line sets it back to 0,
  // a new exchange does not.
  int32_t QWKSIZE = 0;
  std::string FINDNAME1;
  std::string_view S;
  while (QWKPOLL.Next(S)) {
    if (Holds(S, "Exchanging Mail for")) SetCurrentAddress(FINDNAME1, NodeField(S, "for ", " "));
    // Comes before the import test, so a line holding both texts is recorded with its own size.
    if (Holds(S, " OK: ")) QWKSIZE = REMOVECOMMA(NodeField(S, "(", " "));
    if (Holds(S, " Imported")) {
      int32_t QWKCOUNT = REMOVECOMMA(NodeField(S, "Imported ", " "));
      // Leaves QWKSIZE standing: after a size of 2048, each import line records 2048 until another
      // size line or a counted export line changes it.
      store.Record(FINDNAME1, " Incoming Echomail from ", NodeCount::kInQwk, QWKCOUNT, QWKSIZE);
    }
    // A line with "@" anywhere is passed over whole, so it does not set QWKSIZE back either.
    if (Holds(S, " Exported ") && !Holds(S, "@")) {
      QWKSIZE = 0;
      int32_t QWKCOUNT = REMOVECOMMA(NodeField(S, "Exported ", " "));
      store.Record(FINDNAME1, " Outgoing Echomail to ", NodeCount::kOutQwk, QWKCOUNT, 0);
    }
  }
}

}  // namespace hubtally
