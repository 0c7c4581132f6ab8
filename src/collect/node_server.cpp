#include <array>
#include <string>

#include "collect/field.h"
#include "collect/node_collectors.h"
#include "collect/node_scheme.h"
#include "collect/op_spill.h"
#include "control/fs.h"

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

// The instance keys a line holds: " BINKP " followed by the instance's
// number, itself followed by a non-digit or the line's end.
uint32_t InstanceKeys(std::string_view line) {
  uint32_t keys = 0;
  for (size_t at = line.find(kKey); at != std::string_view::npos; at = line.find(kKey, at + 1)) {
    std::string_view rest = line.substr(at + kKey.size());
    size_t digits = 0;
    while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9') {
      ++digits;
    }
    bool ends = digits == rest.size() || rest[digits] < '0' || rest[digits] > '9';
    if (digits == 0 || !ends || rest[0] == '0') continue;
    int32_t n = ReadWholeNumber(rest.substr(0, digits));
    if (n >= 1 && n <= kInstances) keys |= uint32_t{1} << n;
  }
  return keys;
}

LineMarks MarksOf(std::string_view S) {
  LineMarks m;
  m.keys = InstanceKeys(S);
  m.authenticating = Holds(S, "Authenticating ");
  m.unsecured = Holds(S, "Unsecured session");
  m.receiving = Holds(S, "Receiving: ");
  m.sending = Holds(S, "Sending: ");
  return m;
}

// The session's address: after "Authenticating " up to "@" when the line
// holds one anywhere, else up to a space.
std::string_view SessionAddress(std::string_view S) {
  return NodeField(S, "Authenticating ", Holds(S, "@") ? "@" : " ");
}

// One instance's reading of the log: whether it is inside a group of its
// own, and the group's current address.
struct InstancePass {
  int32_t MISNODE = 0;
  bool in_group = false;
  std::string FINDNAME1;
};

// The key rule and the line kinds for one pass over one line; `count` takes
// each counting operation (connection, incoming size, outgoing size).
template <class Count>
void PassLine(InstancePass& p, std::string_view S, const LineMarks& m, int32_t received,
              int32_t sent, Count&& count) {
  if (!p.in_group || m.authenticating) {
    if (!(m.keys >> p.MISNODE & 1)) {
      p.in_group = false;
      return;
    }
    if (m.authenticating) {
      SetCurrentAddress(p.FINDNAME1, SessionAddress(S));
      count(NodeCount::kConnect, p.FINDNAME1, 0);
    }
    p.in_group = true;
  }
  if (m.unsecured) p.FINDNAME1.clear();
  if (m.receiving) count(NodeCount::kInSize, p.FINDNAME1, received);
  if (m.sending) count(NodeCount::kOutSize, p.FINDNAME1, sent);
}

std::string_view NewRecordText(NodeCount op) {
  switch (op) {
    case NodeCount::kConnect:
      return " Adding Connection from ";
    case NodeCount::kInSize:
      return " Incoming Connection from ";
    default:
      return " Outbound connection to ";
  }
}

void StartPass(Run& run, int32_t n) {
  run.MISNODE = n;
  run.LOGFILE.SectionStart(" Reading the MIS.LOG file for node# " + std::to_string(n));
}

}  // namespace

void NODESTATMIS(Run& run, NodeStore& store, LineReader& MISLOG) {
  EnterDirectory(run.RUNPATH);
  MISLOG.Rewind();
  auto record = [&](NodeCount op, std::string_view address, int32_t amount) {
    store.Record(address, NewRecordText(op), op, amount);
  };

  // Pass 1 counts straight into the tally file while the log is read; the
  // counts of passes 2 to 15 wait in their spills and follow in pass order.
  std::array<InstancePass, kPassSlots> passes;
  std::array<OpSpill, kPassSlots> later;
  for (int32_t n = 1; n <= kInstances; ++n) passes[n].MISNODE = n;
  StartPass(run, 1);
  std::string_view S;
  while (MISLOG.Next(S)) {
    LineMarks m = MarksOf(S);
    if (!m.Matters()) continue;  // changes no pass's state and counts nothing
    int32_t received = m.receiving ? TransferSize(S) : 0;
    int32_t sent = m.sending ? TransferSize(S) : 0;
    PassLine(passes[1], S, m, received, sent, record);
    for (int32_t n = 2; n <= kInstances; ++n) {
      PassLine(passes[n], S, m, received, sent,
               [&](NodeCount op, std::string_view address, int32_t amount) {
                 later[n].Add(op, address, amount);
               });
    }
  }
  MISLOG.Close();
  for (int32_t n = 2; n <= kInstances; ++n) {
    StartPass(run, n);
    later[n].Replay([&](const SpilledOp& op) { record(op.op, op.address, op.amount); });
  }
}

}  // namespace hubtally
