/*
 * Turns poll log lines into node counts, classifying each line once and keeping the polled address
 * for the size lines that follow.
 */
#include "base/text_field.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"

namespace hubtally {

std::string_view PollLogNewNodeText(NodeCount what) {
  return what == NodeCount::kConnection ? " Adding Connection to " : " Connection to ";
}

void PollLogCounter::Line(const LineReader& log, std::string_view line) {
  const uint32_t kinds = kinds_.Classify(log, line);
  // Handled before the sizes, so that a size on the same line would go to the newly set address.
  if (kinds & kPoll) {
    SetCurrentAddress(current_, NodeLogField(line, "node ", " "));
    counts_.Add(current_, NodeCount::kConnection, 0);
  }
  // The bits are tested separately: kinds of 6 (2 + 4) makes both counts, each with the same size,
  // as TransferSize reads from the line's first "(".
  if (kinds & kReceiving) counts_.Add(current_, NodeCount::kBytesIn, TransferSize(line));
  if (kinds & kSending) counts_.Add(current_, NodeCount::kBytesOut, TransferSize(line));
}

void CountPollLog(LineReader& poll_log, NodeStore& store) {
  CountsIntoStore counts(store, PollLogNewNodeText);
  PollLogCounter counter(counts);
  std::string_view line;
  while (poll_log.Next(line)) counter.Line(poll_log, line);
}

}  // namespace hubtally
