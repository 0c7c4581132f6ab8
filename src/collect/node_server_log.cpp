#include <array>
#include <bit>
#include <string>

#include "base/line_classifier.h"
#include "base/text_field.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"

namespace hubtally {
namespace {

constexpr int32_t kInstances = ServerLogCounter::kInstances;
constexpr std::string_view kKey = " BINKP ";

// What one line holds, worked out once for all fifteen passes.
struct LineMarks {
  uint32_t keys = 0;  // bit n set: the line holds the key of instance n
  bool authenticating = false, unsecured = false, receiving = false, sending = false;

  bool Matters() const { return keys || authenticating || unsecured || receiving || sending; }
};

// The line's marks, from the markers it holds. The instance keys: " BINKP "
// followed by the instance's number (no leading zero), itself followed by a
// non-digit or the line's end.
LineMarks MarksOf(LineClassifier<5>& markers, const LineReader& log, std::string_view line) {
  LineMarks m;
  const uint32_t held = markers.Classify(log, line, [&](size_t at) {
    std::string_view rest = line.substr(at + kKey.size());
    int32_t n = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 3) {
      n = n * 10 + (rest[digits++] - '0');
    }
    bool ends = digits == rest.size() || rest[digits] < '0' || rest[digits] > '9';
    if (digits > 0 && ends && rest[0] != '0' && n <= kInstances) m.keys |= uint32_t{1} << n;
  });
  m.authenticating = held & ServerLogCounter::kAuthenticating;
  m.unsecured = held & ServerLogCounter::kUnsecured;
  m.receiving = held & ServerLogCounter::kReceiving;
  m.sending = held & ServerLogCounter::kSending;
  return m;
}

// The session's address: after "Authenticating " up to "@" when the line
// holds one anywhere, else up to a space.
std::string_view SessionAddress(std::string_view line) {
  return NodeLogField(line, "Authenticating ", Holds(line, "@") ? "@" : " ");
}

// Calls f(n) for each pass n whose bit is set, in pass order.
template <class F>
void ForEachPass(uint32_t passes, F f) {
  for (; passes != 0; passes &= passes - 1) f(std::countr_zero(passes));
}

void StartPass(SectionedNodeCounts& out, int32_t n) {
  out.StartSection(" Reading the MIS.LOG file for node# " + std::to_string(n));
}

}  // namespace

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

void ServerLogCounter::StartLog(std::string_view name) {
  in_group_ = 0;
  for (std::string& address : current_) address.clear();
  out_.StartLog(name, ServerLogNewNodeText);
  StartPass(out_, 1);
}

void ServerLogCounter::Count(int pass, NodeCount what, std::string_view address, int32_t amount) {
  if (pass == 1) {
    out_.Add(address, what, amount);
  } else {
    later_[pass].Add(address, what, amount);
  }
}

// The key rule and the line kinds for all fifteen passes over one line at
// once; each pass makes its counts (connection, incoming size, outgoing
// size) in the order it would alone.
void ServerLogCounter::Line(const LineReader& log, std::string_view line) {
  LineMarks m = MarksOf(markers_, log, line);
  if (!m.Matters()) return;  // no pass changes or counts
  if (m.authenticating) {
    // Every pass looks at the key: a pass whose key the line holds starts a
    // group with the session's address, every other pass is outside.
    in_group_ = m.keys;
    std::string_view address = m.keys ? SessionAddress(line) : std::string_view();
    ForEachPass(m.keys, [&](int n) {
      SetCurrentAddress(current_[n], address);
      Count(n, NodeCount::kConnection, current_[n], 0);
    });
  } else {
    in_group_ |= m.keys;  // a pass outside a group enters it at its key
  }
  if (m.unsecured) ForEachPass(in_group_, [&](int n) { current_[n].clear(); });
  if (m.receiving) {
    int32_t received = TransferSize(line);
    ForEachPass(in_group_, [&](int n) { Count(n, NodeCount::kBytesIn, current_[n], received); });
  }
  if (m.sending) {
    int32_t sent = TransferSize(line);
    ForEachPass(in_group_, [&](int n) { Count(n, NodeCount::kBytesOut, current_[n], sent); });
  }
}

void ServerLogCounter::Finish() {
  for (int32_t n = 2; n <= kInstances; ++n) {
    StartPass(out_, n);
    out_.AddHeld(later_[n]);
  }
}

void CountServerLog(LineReader& server_log, NodeStore& store, ActivityLog& log) {
  SectionsIntoStore out(store, log);
  ServerLogCounter counter(out);
  counter.StartLog("mis.log");
  std::string_view line;
  while (server_log.Next(line)) counter.Line(server_log, line);
  server_log.Close();
  counter.Finish();
}

}  // namespace hubtally
