#include "base/marker_scan.h"
#include "base/report_date.h"
#include "base/text_field.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"

namespace hubtally {
namespace {

constexpr size_t kNodeDateWidth = 6;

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

std::string CountUtilityLogNodes(LineReader& utility_log, NodeStore& store) {
  // Nothing counted depends on the date, so it is taken during the counting.
  PlusLineDate date(kNodeDateWidth);
  bool dating = true;
  std::string current;  // the origin of the packet being tossed
  MarkerScan importing("Importing "), pkt(".pkt "), PKT(".PKT ");
  MarkerScan import("Import "), import_from("Import from"), export_("Export ");
  std::string_view line;
  while (utility_log.Next(line)) {
    if (dating) dating = date.Look(line);
    const LineReader& log = utility_log;
    if (importing.In(log, line) && (pkt.In(log, line) || PKT.In(log, line))) {
      SetCurrentAddress(current, NodeLogField(line, " (", " "));
    }
    if (import.In(log, line) && !import_from.In(log, line)) {
      store.Count(current, NodeCount::kMessageIn, " Incoming Echomail from ");
    }
    if (export_.In(log, line)) {
      store.Count(ExportAddress(line), NodeCount::kMessageOut, " Outgoing Echomail to ");
    }
  }
  return date.date();
}

}  // namespace hubtally
