/*
 * Counts the poll log in one pass. The classifier turns each line into marks, and the marks decide
 * which of the requested counters see the line. Node counting carries the current address from a
 * polling line to the transfers after it, so lines must arrive in file order.
 */
#include "collect/poll_log.h"

#include "base/line_classifier.h"
#include "base/text_field.h"
#include "collect/log_counts.h"
#include "collect/node_count_rules.h"
#include "collect/session_hours.h"

namespace hubtally {

std::string_view PollLogNewNodeText(NodeCount what) {
  return what == NodeCount::kConnection ? " Adding Connection to " : " Connection to ";
}

// The polling mark is handled first, so transfers on the same line go to the node it names. After
// a poll of 1:2/3, "Receiving: f (1,234 bytes)" adds 1234 bytes in for it; transfers before any
// poll go to an empty address.
void PollLogCounter::Line(std::string_view line, uint32_t marks) {
  if (marks & kPolling) {
    SetCurrentAddress(current_, NodeLogField(line, "node ", " "));
    counts_.Add(current_, NodeCount::kConnection);
  }
  if (marks & kPollReceiving) counts_.Add(current_, NodeCount::kBytesIn, TransferSize(line));
  if (marks & kPollSending) counts_.Add(current_, NodeCount::kBytesOut, TransferSize(line));
}

void ReadPollLog(LineReader& log, const std::atomic<bool>& cancel, LogCounts& counts) {
  LineClassifier<kPollLogMarkers.size()> classifier(kPollLogMarkers, log);
  std::optional<PollLogCounter> nodes;
  // Only the first entry takes counts here; an empty vector turns node counting off.
  if (!counts.nodes.empty()) nodes.emplace(counts.nodes.front());
  const bool listed = counts.mailers || counts.addresses;
  SessionHours* const hours = counts.hours ? &*counts.hours : nullptr;
  ForEachLine(log, cancel, [&](std::string_view line) {
    if (listed && !counts.list_dates.Complete()) counts.list_dates.Look(line);
    const uint32_t marks = classifier.Classify(log, line);
    if (nodes) nodes->Line(line, marks);
    if (hours != nullptr && (marks & kPolling)) CountPolled(line, *hours);
    if (counts.mailers && (marks & kPollMailerLine)) counts.mailers->CountLine(line);
    if (counts.addresses && (marks & kPollAddressLine)) counts.addresses->CountLine(line);
  });
}

}  // namespace hubtally
