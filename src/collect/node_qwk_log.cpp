#include "base/number.h"
#include "base/text_field.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"

namespace hubtally {

void CountQwkLog(LineReader& qwk_log, NodeStore& store) {
  // The size of the last size line; a counted export line sets it back to 0,
  // a new exchange does not.
  int32_t size = 0;
  std::string current;  // the QWK network exchanging mail
  std::string_view line;
  while (qwk_log.Next(line)) {
    if (Holds(line, "Exchanging Mail for")) {
      SetCurrentAddress(current, NodeLogField(line, "for ", " "));
    }
    if (Holds(line, " OK: ")) size = ReadGroupedNumber(NodeLogField(line, "(", " "));
    if (Holds(line, " Imported")) {
      int32_t messages = ReadGroupedNumber(NodeLogField(line, "Imported ", " "));
      store.Count(current, NodeCount::kQwkIn, " Incoming Echomail from ", messages, size);
    }
    if (Holds(line, " Exported ") && !Holds(line, "@")) {
      size = 0;
      int32_t messages = ReadGroupedNumber(NodeLogField(line, "Exported ", " "));
      store.Count(current, NodeCount::kQwkOut, " Outgoing Echomail to ", messages, 0);
    }
  }
}

}  // namespace hubtally
