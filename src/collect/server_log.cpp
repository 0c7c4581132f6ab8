#include "collect/server_log.h"

#include <bit>

#include "base/line_classifier.h"
#include "base/text_field.h"
#include "collect/log_counts.h"
#include "collect/node_count_rules.h"
#include "collect/session_hours.h"

namespace hubtally {
namespace {

constexpr std::string_view kKey = kServerLogMarkers[0];

// The session's address: after "Authenticating " (`after`) up to "@" when
// the line holds one anywhere, else up to a space.
std::string_view SessionAddress(std::string_view line, std::string_view after) {
  return UpTo(after, Holds(line, "@") ? "@" : " ");
}

// Calls f(n) for each instance n whose bit is set, in order.
template <class F>
void ForEachInstance(uint32_t instances, F f) {
  for (; instances != 0; instances &= instances - 1) f(std::countr_zero(instances));
}

}  // namespace

uint32_t InstanceKeyAt(std::string_view line, size_t at) {
  std::string_view rest = line.substr(at + kKey.size());
  int32_t n = 0;
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 3) {
    n = n * 10 + (rest[digits++] - '0');
  }
  bool ends = digits == rest.size() || rest[digits] < '0' || rest[digits] > '9';
  if (digits > 0 && ends && rest[0] != '0' && n <= kServerInstances) return uint32_t{1} << n;
  return 0;
}

std::string_view ServerLogNewNodeText(NodeCount what) {
  switch (what) {
    case NodeCount::kConnection:
      return " Adding Connection from ";
    case NodeCount::kBytesIn:
      return " Incoming Connection from ";
    default:
      return " Outbound connection to ";
  }
}

// The key rule and the line kinds for all fifteen instances over one line at
// once; each instance makes its counts (connection, incoming size, outgoing
// size) in the order its own pass would.
void ServerLogCounter::Line(std::string_view line, uint32_t marks, uint32_t keys,
                            const ServerLogClassifier& classified) {
  if (marks & kAuthenticating) {
    // Every instance looks at the key: one whose key the line holds starts
    // a group with the session's address, every other is outside.
    in_group_ = keys;
    constexpr size_t kAuthenticatingMarker = 1;
    static_assert(kAuthenticating == uint32_t{1} << kAuthenticatingMarker);
    std::string_view address =
        keys ? SessionAddress(line, classified.After(line, kAuthenticatingMarker)) : std::string_view();
    ForEachInstance(keys, [&](int n) {
      SetCurrentAddress(current_[n], address);
      instances_[n - 1].Add(current_[n], NodeCount::kConnection);
    });
  } else {
    in_group_ |= keys;  // an instance outside a group enters it at its key
  }
  if (marks & kUnsecured) ForEachInstance(in_group_, [&](int n) { current_[n].clear(); });
  if (marks & kReceiving) {
    int32_t received = TransferSize(line);
    ForEachInstance(in_group_, [&](int n) {
      instances_[n - 1].Add(current_[n], NodeCount::kBytesIn, received);
    });
  }
  if (marks & kSending) {
    int32_t sent = TransferSize(line);
    ForEachInstance(in_group_,
                    [&](int n) { instances_[n - 1].Add(current_[n], NodeCount::kBytesOut, sent); });
  }
}

void ReadServerLog(LineReader& log, const std::atomic<bool>& cancel, LogCounts& counts) {
  ServerLogClassifier classifier(kServerLogMarkers, log);
  std::optional<ServerLogCounter> nodes;
  if (!counts.nodes.empty()) nodes.emplace(counts.nodes);
  const bool listed = counts.mailers || counts.addresses;
  SessionHours* const hours = counts.hours ? &*counts.hours : nullptr;
  ForEachLine(log, cancel, [&](std::string_view line) {
    if (listed && !counts.list_dates.Complete()) counts.list_dates.Look(line);
    uint32_t keys = 0;
    const uint32_t marks =
        classifier.Classify(log, line, [&](size_t at) { keys |= InstanceKeyAt(line, at); });
    if (nodes && (marks & ~(kMailerLine | kAddressLine))) nodes->Line(line, marks, keys, classifier);
    if (hours != nullptr && (marks & kAuthenticating)) CountAnswered(line, *hours);
    if (counts.mailers && (marks & kMailerLine)) counts.mailers->CountLine(line);
    if (counts.addresses && (marks & kAddressLine)) counts.addresses->CountLine(line);
  });
}

}  // namespace hubtally
