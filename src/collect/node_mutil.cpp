#include <algorithm>

#include "collect/field.h"
#include "collect/host_log.h"
#include "collect/node_collectors.h"
#include "collect/node_scheme.h"
#include "control/fs.h"

namespace hubtally {
namespace {

// The export line's destination: after " to " up to "@" or a space; of a
// text with spaces, its first word.
std::string_view ExportAddress(std::string_view line) {
  std::string_view field = NodeField(line, " to ", "@");
  if (field.find(' ') == std::string_view::npos) return field;
  size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return UpTo(field.substr(start), " ");
}

}  // namespace

void NODESTAT(Run& run, NodeStore& store) {
  EnterDirectory(run.RUNPATH);
  LineReader MUTILLOG;
  OpenHostLog(run, MUTILLOG, "mutil.log", "File mutil.log, could not be opened",
              " ERROR: Could not open MUTIL.LOG! ");
  store.Create();
  run.LOGFILE.SectionStart(" Reading MUTIL.LOG to gather information");

  // The date is the first "+" line's characters 3 to 8. Nothing counted
  // depends on it, so it is taken during the counting pass.
  bool dated = false;
  std::string FINDNAME1;
  std::string_view S;
  while (MUTILLOG.Next(S)) {
    if (!dated && BeginsWith(S, "+")) {
      std::string_view date = S.substr(std::min<size_t>(2, S.size()), 6);
      if (!date.empty()) {
        run.NODEDATE.assign(date);
        dated = true;
      }
    }
    if (Holds(S, "Importing ") && (Holds(S, ".pkt ") || Holds(S, ".PKT "))) {
      SetCurrentAddress(FINDNAME1, NodeField(S, " (", " "));
    }
    if (Holds(S, "Import ") && !Holds(S, "Import from")) {
      store.Record(FINDNAME1, " Incoming Echomail from ", NodeCount::kIn);
    }
    if (Holds(S, "Export ")) {
      store.Record(ExportAddress(S), " Outgoing Echomail to ", NodeCount::kOut);
    }
  }
}

}  // namespace hubtally
