/*
 * Counts the poll log's connections and transfer sizes into the node store, each size going to the
 * node of the latest polling line.
 */
#include "collect/field.h"
#include "collect/host_log.h"
#include "collect/node_collectors.h"
#include "collect/node_scheme.h"
#include "control/fs.h"

namespace hubtally {

void NODESTATFIDOPOLL(Run& run, NodeStore& store) {
  EnterDirectory(run.RUNPATH);
  LineReader FIDOPOLL;
  OpenHostLog(run, FIDOPOLL, "fidopoll.log", "File fidopoll.log, could not be opened",
              " ERROR: Could not open FIDOPOLL.LOG! ");
  run.LOGFILE.SectionStart(" Reading the FIDOPOLL.LOG file");
  // Empty until the first polling line, so a size line before that is recorded against the empty
  // name.
  std::string FINDNAME1;
  std::string_view S;
  while (FIDOPOLL.Next(S)) {
    if (Holds(S, " Polling BINKP node ")) {
      SetCurrentAddress(FINDNAME1, NodeField(S, "node ", " "));
      store.Record(FINDNAME1, " Adding Connection to ", NodeCount::kConnect);
    }
    if (Holds(S, "Receiving: ")) {
      store.Record(FINDNAME1, " Connection to ", NodeCount::kInSize, TransferSize(S));
    }
    if (Holds(S, "Sending: ")) {
      store.Record(FINDNAME1, " Connection to ", NodeCount::kOutSize, TransferSize(S));
    }
  }
}

}  // namespace hubtally
