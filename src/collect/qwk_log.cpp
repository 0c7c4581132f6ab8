/*
 * Counts QWK exchanges from classified lines. The network name and the last size outlive the line
 * that set them, so an import takes both from earlier lines and the log must be read in order.
 */
#include "collect/qwk_log.h"

#include "base/line_classifier.h"
#include "base/number.h"
#include "base/text_field.h"
#include "collect/log_counts.h"
#include "collect/node_count_rules.h"

namespace hubtally {

std::string_view QwkLogNewNodeText(NodeCount what) {
  return what == NodeCount::kQwkIn ? " Incoming Echomail from " : " Outgoing Echomail to ";
}

// The size is read before the import, so a line holding both uses its own size. After "OK: (1,234
// bytes)", "Imported 5 " adds 5 messages of size 1234.
void QwkLogCounter::Line(std::string_view line, uint32_t marks) {
  if (marks & kExchanging) SetCurrentAddress(current_, NodeLogField(line, "for ", " "));
  if (marks & kSizeLine) size_ = ReadGroupedNumber(NodeLogField(line, "(", " "));
  if (marks & kImported) {
    int32_t messages = ReadGroupedNumber(NodeLogField(line, "Imported ", " "));
    counts_.Add(current_, NodeCount::kQwkIn, messages, size_);
  }
  // An "@" anywhere skips the export and leaves size_ alone. A counted export clears it, so an
  // import after it gets size 0 until another size line.
  if ((marks & kExported) && !(marks & kAtSign)) {
    size_ = 0;
    int32_t messages = ReadGroupedNumber(NodeLogField(line, "Exported ", " "));
    counts_.Add(current_, NodeCount::kQwkOut, messages);
  }
}

void ReadQwkLog(LineReader& log, const std::atomic<bool>& cancel, LogCounts& counts) {
  LineClassifier<kQwkLogMarkers.size()> classifier(kQwkLogMarkers, log);
  std::optional<QwkLogCounter> nodes;
  if (!counts.nodes.empty()) nodes.emplace(counts.nodes.front());
  ForEachLine(log, cancel, [&](std::string_view line) {
    const uint32_t marks = classifier.Classify(log, line);
    if (nodes) nodes->Line(line, marks);
  });
}

}  // namespace hubtally
