/*
 * Counts echomail per area and messages per node in one pass over the log. ReadUtilityLog creates
 * a counter for each kind of count the caller asked for, classifies each line once and hands the
 * same marks to both counters. Each counter remembers something from earlier lines, the current
 * network or the current packet's address, so lines must arrive in log order.
 */
#include "collect/utility_log.h"

#include <bit>

#include "base/line_classifier.h"
#include "base/text_field.h"
#include "collect/log_counts.h"
#include "collect/node_count_rules.h"
#include "store/record_codec.h"

namespace hubtally {
namespace {

// Turns a mark's bit into its index in kUtilityLogMarkers: kToWord is 1 << 3, which gives 3, the
// place of " to ". This holds for a single bit, and only while the enum and the array keep the
// same order.
constexpr size_t MarkerNumber(UtilityLogMark mark) { return static_cast<size_t>(std::countr_zero(static_cast<uint32_t>(mark))); }

// The export line's destination: after " to " up to "@" or a space; of a
// text with spaces, its first word.
std::string_view ExportAddress(std::string_view line, uint32_t marks,
                               const UtilityLogClassifier& classified) {
  std::string_view field = marks & kToWord ? UpTo(classified.After(line, MarkerNumber(kToWord)), "@")
                                           : NodeLogField(line, " to ", "@");
  if (field.find(' ') == std::string_view::npos) return field;
  // Leading spaces are skipped first, or the first word would come out empty: "  1:2/3 x" gives
  // "1:2/3". Nothing but spaces gives an empty address.
  size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return UpTo(field.substr(start), " ");
}

}  // namespace

// The tests are not exclusive, so one line can pass several. The packet test comes first because
// the counts below it are filed under the network it may set.
void EchoLogCounter::Line(std::string_view line, uint32_t marks,
                          const UtilityLogClassifier& classified) {
  bool found = false;
  if (BeginsWith(line, "+") && (marks & (kPacketFile | kPacketFileUpper))) {
    std::string_view address = FieldAfter(line, "to ", ")", &found);
    if (found) {
      // An address that is not one of the board's own leaves the current network as it was.
      if (std::optional<std::string_view> network = NetworkOfOwnAddress(own_, address)) {
        network_.assign(*network);
      }
    }
  }
  const bool to = marks & kToWord;
  if (to && (marks & kImportNumber)) {
    totals_.imported = WrapAdd(totals_.imported, 1);
    counts_.Add(EchoCountKind::kImport, FieldAfter(line, "to ", " "), network_);
  }
  if (to && (marks & kExportWord)) {
    // " Export " holds "Export ".
    std::string_view echo = UpTo(classified.After(line, MarkerNumber(kExport)), " ");
    if (echo != "to") {
      std::string_view network = FieldAfter(line, "@", " ", &found);
      // Copied into a string because the view points into the line, while the network must last
      // for later lines. It is set before the Add so that this export already counts under it.
      if (found) network_.assign(network.substr(0, kNetworkNameWidth));
      totals_.exported = WrapAdd(totals_.exported, 1);
      counts_.Add(EchoCountKind::kExport, echo, network_);
    }
  }
  if (marks & kDuplicate) {
    counts_.Add(EchoCountKind::kDupe, FieldAfter(line, "Duplicate message found in ", " "),
                network_);
    totals_.dupes = WrapAdd(totals_.dupes, 1);
  }
}

std::string_view UtilityLogNewNodeText(NodeCount what) {
  return what == NodeCount::kMessageIn ? " Incoming Echomail from " : " Outgoing Echomail to ";
}

void UtilityLogNodeCounter::Line(std::string_view line, uint32_t marks,
                                 const UtilityLogClassifier& classified) {
  // Runs before the import count, so an import on the same line would go to the new address.
  // "Importing " does not contain "Import ", so a packet line is not itself taken for a message.
  if ((marks & kImporting) && (marks & (kPacketName | kPacketNameUpper))) {
    SetCurrentAddress(current_, NodeLogField(line, " (", " "));
  }
  if ((marks & kImport) && !(marks & kImportFrom)) counts_.Add(current_, NodeCount::kMessageIn);
  if (marks & kExport) counts_.Add(ExportAddress(line, marks, classified), NodeCount::kMessageOut);
}

void ReadUtilityLog(LineReader& log, const OwnAddresses& own, const std::atomic<bool>& cancel,
                    LogCounts& counts) {
  UtilityLogClassifier classifier(kUtilityLogMarkers, log);
  std::optional<EchoLogCounter> echo;
  if (counts.echoes) echo.emplace(own, *counts.echoes, counts.echo_totals);
  std::optional<UtilityLogNodeCounter> nodes;
  if (!counts.nodes.empty()) nodes.emplace(counts.nodes.front());
  PlusLineDate date(kUtilityDateWidth);
  // Stays true until date.Look() returns false; the date is stored at that line and later lines
  // skip the look.
  bool dating = true;
  ForEachLine(log, cancel, [&](std::string_view line) {
    // Nothing counted depends on the date, so it is taken as the log is read.
    if (dating && !(dating = date.Look(line))) counts.date = date.date();
    // Must precede both counters, which use the marks and the marker places of the line classified
    // last.
    const uint32_t marks = classifier.Classify(log, line);
    if (echo) echo->Line(line, marks, classifier);
    if (nodes) nodes->Line(line, marks, classifier);
  });
}

}  // namespace hubtally
