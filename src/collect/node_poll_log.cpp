#include "base/text_field.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"

namespace hubtally {

void PollLogCounter::Line(const LineReader& log, std::string_view line) {
  if (poll_.In(log, line)) {
    SetCurrentAddress(current_, NodeLogField(line, "node ", " "));
    store_.Count(current_, NodeCount::kConnection, " Adding Connection to ");
  }
  if (receiving_.In(log, line)) {
    store_.Count(current_, NodeCount::kBytesIn, " Connection to ", TransferSize(line));
  }
  if (sending_.In(log, line)) {
    store_.Count(current_, NodeCount::kBytesOut, " Connection to ", TransferSize(line));
  }
}

void CountPollLog(LineReader& poll_log, NodeStore& store) {
  PollLogCounter counter(store);
  std::string_view line;
  while (poll_log.Next(line)) counter.Line(poll_log, line);
}

}  // namespace hubtally
