#include "base/text_field.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"

namespace hubtally {
namespace {

// The export line's destination: after " to " up to "@" or a space; of a
// text with spaces, its first word.
std::string_view ExportAddress(std::string_view line) {
  std::string_view field = NodeLogField(line, " to ", "@");
  if (field.find(' ') == std::string_view::npos) return field;
  size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return UpTo(field.substr(start), " ");
}

}  // namespace

std::string_view UtilityLogNewNodeText(NodeCount what) {
  return what == NodeCount::kMessageIn ? " Incoming Echomail from " : " Outgoing Echomail to ";
}

void UtilityLogNodeCounter::Line(const LineReader& log, std::string_view line) {
  // Nothing counted depends on the date, so it is taken during the counting.
  if (dating_) dating_ = date_.Look(line);
  if (importing_.In(log, line) && (packet_lower_.In(log, line) || packet_upper_.In(log, line))) {
    SetCurrentAddress(current_, NodeLogField(line, " (", " "));
  }
  if (import_.In(log, line) && !import_from_.In(log, line)) {
    counts_.Add(current_, NodeCount::kMessageIn, 0);
  }
  if (export_.In(log, line)) counts_.Add(ExportAddress(line), NodeCount::kMessageOut, 0);
}

std::string CountUtilityLogNodes(LineReader& utility_log, NodeStore& store) {
  CountsIntoStore counts(store, UtilityLogNewNodeText);
  UtilityLogNodeCounter counter(counts);
  std::string_view line;
  while (utility_log.Next(line)) counter.Line(utility_log, line);
  return counter.date();
}

}  // namespace hubtally
