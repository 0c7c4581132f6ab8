#include <array>
#include <bit>
#include <string>

#include "base/marker_scan.h"
#include "base/text_field.h"
#include "collect/held_counts.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"

namespace hubtally {
namespace {

constexpr int32_t kInstances = 15;
constexpr size_t kPassSlots = kInstances + 1;  // indexed by the pass number, 1 to 15
constexpr std::string_view kKey = " BINKP ";

// What one line holds, worked out once for all fifteen passes.
struct LineMarks {
  uint32_t keys = 0;  // bit n set: the line holds the key of instance n
  bool authenticating = false, unsecured = false, receiving = false, sending = false;

  bool Matters() const { return keys || authenticating || unsecured || receiving || sending; }
};

// The markers of the server log, searched ahead in the log.
struct ServerMarkers {
  MarkerScan key{kKey};
  MarkerScan authenticating{"Authenticating "};
  MarkerScan unsecured{"Unsecured session"};
  MarkerScan receiving{"Receiving: "};
  MarkerScan sending{"Sending: "};
};

// The instance keys a line holds: " BINKP " followed by the instance's
// number (no leading zero), itself followed by a non-digit or the line's end.
uint32_t InstanceKeys(MarkerScan& key, const LineReader& log, std::string_view line) {
  uint32_t keys = 0;
  for (size_t at = key.Find(log, line); at != std::string_view::npos;
       at = key.Find(log, line, at + 1)) {
    std::string_view rest = line.substr(at + kKey.size());
    int32_t n = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 3) {
      n = n * 10 + (rest[digits++] - '0');
    }
    bool ends = digits == rest.size() || rest[digits] < '0' || rest[digits] > '9';
    if (digits > 0 && ends && rest[0] != '0' && n <= kInstances) keys |= uint32_t{1} << n;
  }
  return keys;
}

LineMarks MarksOf(ServerMarkers& markers, const LineReader& log, std::string_view line) {
  LineMarks m;
  m.keys = InstanceKeys(markers.key, log, line);
  m.authenticating = markers.authenticating.In(log, line);
  m.unsecured = markers.unsecured.In(log, line);
  m.receiving = markers.receiving.In(log, line);
  m.sending = markers.sending.In(log, line);
  return m;
}

// The session's address: after "Authenticating " up to "@" when the line
// holds one anywhere, else up to a space.
std::string_view SessionAddress(std::string_view line) {
  return NodeLogField(line, "Authenticating ", Holds(line, "@") ? "@" : " ");
}

// The fifteen instance passes over one line at once. A pass is inside a
// group or not (bit n of `in_group`) and has its group's current address.
struct Passes {
  uint32_t in_group = 0;
  std::array<std::string, kPassSlots> current;
};

// Calls f(n) for each pass n whose bit is set, in pass order.
template <class F>
void ForEachPass(uint32_t passes, F f) {
  for (; passes != 0; passes &= passes - 1) f(std::countr_zero(passes));
}

// The key rule and the line kinds for every pass over one line; `count`
// takes each pass's counting operations (connection, incoming size, outgoing
// size) in the order that pass makes them.
template <class Count>
void PassLine(Passes& p, std::string_view line, const LineMarks& m, Count&& count) {
  if (m.authenticating) {
    // Every pass looks at the key: a pass whose key the line holds starts a
    // group with the session's address, every other pass is outside.
    p.in_group = m.keys;
    std::string_view address = m.keys ? SessionAddress(line) : std::string_view();
    ForEachPass(m.keys, [&](int n) {
      SetCurrentAddress(p.current[n], address);
      count(n, NodeCount::kConnection, p.current[n], 0);
    });
  } else {
    p.in_group |= m.keys;  // a pass outside a group enters it at its key
  }
  if (m.unsecured) ForEachPass(p.in_group, [&](int n) { p.current[n].clear(); });
  if (m.receiving) {
    int32_t received = TransferSize(line);
    ForEachPass(p.in_group, [&](int n) { count(n, NodeCount::kBytesIn, p.current[n], received); });
  }
  if (m.sending) {
    int32_t sent = TransferSize(line);
    ForEachPass(p.in_group, [&](int n) { count(n, NodeCount::kBytesOut, p.current[n], sent); });
  }
}

std::string_view NewRecordText(NodeCount what) {
  switch (what) {
    case NodeCount::kConnection:
      return " Adding Connection from ";
    case NodeCount::kBytesIn:
      return " Incoming Connection from ";
    default:
      return " Outbound connection to ";
  }
}

void StartPass(ActivityLog& log, int32_t n) {
  log.SectionStart(" Reading the MIS.LOG file for node# " + std::to_string(n));
}

}  // namespace

void CountServerLog(LineReader& server_log, NodeStore& store, ActivityLog& log) {
  auto record = [&](NodeCount what, std::string_view address, int32_t amount) {
    store.Count(address, what, NewRecordText(what), amount);
  };

  // Pass 1 counts straight into the tally file while the log is read; the
  // counts of passes 2 to 15 are held back and follow in pass order.
  Passes passes;
  std::array<HeldCounts, kPassSlots> later;
  auto count = [&](int n, NodeCount what, std::string_view address, int32_t amount) {
    if (n == 1) {
      record(what, address, amount);
    } else {
      later[n].Add(what, address, amount);
    }
  };
  StartPass(log, 1);
  ServerMarkers markers;
  std::string_view line;
  while (server_log.Next(line)) {
    LineMarks m = MarksOf(markers, server_log, line);
    if (m.Matters()) PassLine(passes, line, m, count);  // else no pass changes or counts
  }
  server_log.Close();
  for (int32_t n = 2; n <= kInstances; ++n) {
    StartPass(log, n);
    later[n].Replay([&](const HeldCount& c) { record(c.what, c.address, c.amount); });
  }
}

}  // namespace hubtally
