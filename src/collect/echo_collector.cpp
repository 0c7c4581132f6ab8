#include "collect/echo_collector.h"

#include "collect/field.h"
#include "collect/host_log.h"
#include "collect/line_reader.h"
#include "control/fs.h"
#include "control/netaddr.h"
#include "store/codec.h"
#include "store/echo_store.h"

namespace hubtally {
namespace {

constexpr size_t kEchoNameWidth = 50;

// The echo name as stored and searched: upper case, cut to 50 characters.
std::string EchoName(std::string_view text) {
  std::string name = UPCASESTR(text.substr(0, kEchoNameWidth));
  return name;
}

// Finds the echo or appends it: `update` counts into a known echo, a new one
// starts with the counts given (log text empty: no line for it).
template <class Update>
void CountInto(Run& run, EchoStore& store, std::string_view name_text, Update update, int32_t in,
               int32_t out, int32_t dupe, std::string_view new_text) {
  int32_t found = store.FINDRECORD(name_text.substr(0, kEchoNameWidth));
  if (run.search.FOUNDFLAG == 1) {
    run.search.CURREC = found;
    (store.*update)();
    return;
  }
  ECHORECORD fresh{EchoName(name_text), run.TEMPDOMAIN.substr(0, 8), in, out, dupe};
  store.Append(fresh);
  if (!new_text.empty()) run.LOGFILE.Line(new_text, fresh.E_NAME);
}

}  // namespace

void CountEchoLine(Run& run, EchoStore& store, std::string_view line) {
  bool found = false;
  if (BeginsWith(line, "+") && (Holds(line, ".pkt") || Holds(line, ".PKT"))) {
    std::string_view address = FieldAfter(line, "to ", ")", &found);
    if (found) FINDDOMAIN(run, address);
  }
  if (Holds(line, " Import #") && Holds(line, " to ")) {
    run.TOTALIN = WrapAdd(run.TOTALIN, 1);
    CountInto(run, store, FieldAfter(line, "to ", " "), &EchoStore::EDITRECORD, 1, 0, 0,
              " Incoming Echomail in ");
  }
  if (Holds(line, " Export ") && Holds(line, " to ")) {
    std::string_view name = FieldAfter(line, "Export ", " ");
    if (name != "to") {
      std::string_view domain = FieldAfter(line, "@", " ", &found);
      if (found) run.TEMPDOMAIN.assign(domain.substr(0, 8));
      run.TOTALOUT = WrapAdd(run.TOTALOUT, 1);
      CountInto(run, store, name, &EchoStore::EDITRECORDOUT, 0, 1, 0, " Outgoing Echomail in ");
    }
  }
  if (Holds(line, " Duplicate message found in ")) {
    CountInto(run, store, FieldAfter(line, "Duplicate message found in ", " "),
              &EchoStore::EDITRECORDDUPE, 0, 0, 1, "");
    run.TOTALDUPE = WrapAdd(run.TOTALDUPE, 1);
  }
}

void ECHOSTAT(Run& run) {
  EnterDirectory(run.RUNPATH);
  EchoStore store(run);
  store.Create();
  LineReader log;
  OpenHostLog(run, log, "mutil.log", "File mutil.log, could not be opened", {});
  run.LOGFILE.Line(" Processing Incoming Echomail");

  // The date stamp is the first "+" line's six characters after its first
  // two. Nothing counted depends on it, so it is taken during the counting
  // pass and the log is read once.
  bool dated = false;
  std::string_view line;
  while (log.Next(line)) {
    if (!dated && BeginsWith(line, "+")) {
      run.ECHODATE.assign(line.substr(std::min<size_t>(2, line.size()), 6));
      dated = !run.ECHODATE.empty();
    }
    CountEchoLine(run, store, line);
  }
  run.LASTREC = store.LastRecord();
  store.Close();
}

}  // namespace hubtally
