// The poll log, fidopoll.log: the host's own polls and their transfer sizes
// for the N mode, and the mailers and addresses of the systems polled for
// the M and T modes, counted in one reading.
//
// N: a line holding " Polling BINKP node " makes the text after its first
// "node " (up to a space) the current address and counts one connection;
// "Receiving: " and "Sending: " count a transfer in or out of the current
// address, of the size after "(" (up to a space, commas removed).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "collect/held_counts.h"

namespace hubtally {

// The markers the poll log's lines are classified by, by their bit.
enum PollLogMark : uint32_t {
  kPolling = 1 << 0,          // " Polling BINKP node "
  kPollReceiving = 1 << 1,    // "Receiving: "
  kPollSending = 1 << 2,      // "Sending: "
  kPollMailerLine = 1 << 3,   // "Mailer "
  kPollAddressLine = 1 << 4,  // " ADR "
};
inline constexpr std::array<std::string_view, 5> kPollLogMarkers = {
    " Polling BINKP node ", "Receiving: ", "Sending: ", "Mailer ", " ADR "};

// N's counting, a line at a time.
class PollLogCounter {
 public:
  explicit PollLogCounter(HeldNodeCounts& counts) : counts_(counts) {}

  void Line(std::string_view line, uint32_t marks);

 private:
  HeldNodeCounts& counts_;
  std::string current_;  // the node being polled
};

// How the poll log announces a node's new record.
std::string_view PollLogNewNodeText(NodeCount what);

}  // namespace hubtally
