// The server logs, mis.log and its rotated copies mis.1.log, mis.2.log, ...:
// the sessions of the fifteen server instances for the N mode, and the
// mailers and addresses that connecting systems named for the M and T modes,
// counted in one reading.
//
// The lines of instance n hold the key " BINKP n" (the number without a
// leading zero, followed by a non-digit or the line's end). Each instance is
// counted as its own pass over the log would count it:
//   a line holding "Authenticating " starts a group for every instance whose
//   key it holds (its address: after "Authenticating " up to "@" when the
//   line holds one anywhere, else up to a space; one connection), and ends
//   the group of every other instance; a key line of an instance outside a
//   group starts one with the address it had
//   "Unsecured session" empties the address of every instance in a group
//   "Receiving: " and "Sending: " count a transfer in or out, of the size
//   after "(" (up to a space, commas removed), for every instance in a group
// The instances' counts reach the tally file one instance after another,
// instance 1's first (log_counts.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_classifier.h"
#include "collect/held_counts.h"

namespace hubtally {

inline constexpr int32_t kServerInstances = 15;

// The markers the server log's lines are classified by, by their bit; the
// first is the instance key.
enum ServerLogMark : uint32_t {
  kInstanceKey = 1 << 0,     // " BINKP "
  kAuthenticating = 1 << 1,  // "Authenticating "
  kUnsecured = 1 << 2,       // "Unsecured session"
  kReceiving = 1 << 3,       // "Receiving: "
  kSending = 1 << 4,         // "Sending: "
  kMailerLine = 1 << 5,      // "Mailer "
  kAddressLine = 1 << 6,     // " ADR "
};
inline constexpr std::array<std::string_view, 7> kServerLogMarkers = {
    " BINKP ", "Authenticating ", "Unsecured session", "Receiving: ", "Sending: ", "Mailer ",
    " ADR "};

using ServerLogClassifier = LineClassifier<kServerLogMarkers.size()>;

// N's counting of the fifteen instances, a line at a time: `instances[n - 1]`
// takes instance n's counts.
class ServerLogCounter {
 public:
  explicit ServerLogCounter(std::vector<HeldNodeCounts>& instances) : instances_(instances) {}

  // `keys`: bit n set when the line holds instance n's key; `marks` and the
  // markers' places from `classified`, which classified it last.
  void Line(std::string_view line, uint32_t marks, uint32_t keys,
            const ServerLogClassifier& classified);

 private:
  std::vector<HeldNodeCounts>& instances_;
  uint32_t in_group_ = 0;                                  // bit n: instance n is inside a group
  std::array<std::string, kServerInstances + 1> current_;  // by instance: its current address
};

// The instances whose key begins at `at` in `line`, where " BINKP " was
// found: bit n for instance n.
uint32_t InstanceKeyAt(std::string_view line, size_t at);

// How the server log announces a node's new record.
std::string_view ServerLogNewNodeText(NodeCount what);

}  // namespace hubtally
