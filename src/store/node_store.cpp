/*
 * Counts log events into one tally record per node name. A count cuts the name, finds its record
 * through the last record used or the name index, then either updates that record or appends and
 * indexes a new one; both ways write one activity-log line. Create has to run before the first
 * count, since it makes the blank record that empty names use. The wraps are kept beside the
 * counts and are not encoded.
 */
#include "store/node_store.h"

#include <iterator>

#include "base/text_field.h"
#include "store/record_codec.h"

namespace hubtally {
namespace {

// The meaning of `amount` depends on `what`: a transfer of 5120 bytes passes 5120, while a QWK
// import of 3 messages and 100 bytes passes 3, with 100 as `size`. The plain message and
// connection cases add 1 and ignore both numbers.
void Apply(NodeTally& r, NodeCount what, int32_t amount, int32_t size) {
  NodeWraps& wraps = r.wraps;
  switch (what) {
    case NodeCount::kMessageIn:
      CountOn(r.messages_in, wraps.messages_in, 1);
      break;
    case NodeCount::kMessageOut:
      CountOn(r.messages_out, wraps.messages_out, 1);
      break;
    case NodeCount::kConnection:
      CountOn(r.connections, wraps.connections, 1);
      break;
    case NodeCount::kBytesIn:
      CountOn(r.connections, wraps.connections, 1);
      CountOn(r.bytes_in, wraps.bytes_in, amount);
      break;
    case NodeCount::kBytesOut:
      CountOn(r.connections, wraps.connections, 1);
      CountOn(r.bytes_out, wraps.bytes_out, amount);
      break;
    case NodeCount::kQwkIn:
      CountOn(r.messages_in, wraps.messages_in, amount);
      CountOn(r.bytes_in, wraps.bytes_in, size);
      CountOn(r.connections, wraps.connections, 1);
      break;
    case NodeCount::kQwkOut:
      CountOn(r.messages_out, wraps.messages_out, amount);
      CountOn(r.bytes_out, wraps.bytes_out, size);
      CountOn(r.connections, wraps.connections, 1);
      break;
  }
}

// The activity-log text of a count into a known node, by NodeCount.
constexpr std::string_view kCountTexts[] = {
    " Adding message count from node ",
    " Adding message count to node ",
    " Adding Connection from node ",
    " Adding incoming connection and size to node ",
    " Adding outgoing connection and size to node ",
    " Adding QWK message count from node ",
    " Adding outbound QWK message count to node ",
};
// The enum value is the index into the texts, so both must keep the same order; this check
// compares only the lengths.
static_assert(std::size(kCountTexts) == static_cast<size_t>(NodeCount::kQwkOut) + 1);

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

}  // namespace

// The true counts are copied out first, so a record can even be added to itself. With bytes_in
// 2147483647 in `sum` and 2 in `more`, 2147483649 is stored as -2147483647 with one more wrap.
void AddNodeCounts(NodeTally& sum, const NodeTally& more) {
  const TrueNodeCounts counts = more.true_counts();
  AddTrueCount(sum.connections, sum.wraps.connections, counts.connections);
  AddTrueCount(sum.messages_in, sum.wraps.messages_in, counts.messages_in);
  AddTrueCount(sum.messages_out, sum.wraps.messages_out, counts.messages_out);
  AddTrueCount(sum.bytes_in, sum.wraps.bytes_in, counts.bytes_in);
  AddTrueCount(sum.bytes_out, sum.wraps.bytes_out, counts.bytes_out);
}

void NodeCodec::Encode(const NodeTally& r, uint8_t* out) {
  PutText(out, r.node, kNodeNameWidth);
  EncodeCounts(r, out + kCountsAt);
}

// Offsets count from kCountsAt: bytes_out at 16 lands on byte 32 of the record, where Decode reads
// it.
void NodeCodec::EncodeCounts(const NodeTally& r, uint8_t* out) {
  PutInt32LE(out + 0, r.connections);
  PutInt32LE(out + 4, r.messages_in);
  PutInt32LE(out + 8, r.messages_out);
  PutInt32LE(out + 12, r.bytes_in);
  PutInt32LE(out + 16, r.bytes_out);
}

NodeTally NodeCodec::Decode(const uint8_t* in) {
  NodeTally r;
  r.node = GetText(in, kNodeNameWidth);
  r.connections = GetInt32LE(in + 16);
  r.messages_in = GetInt32LE(in + 20);
  r.messages_out = GetInt32LE(in + 24);
  r.bytes_in = GetInt32LE(in + 28);
  r.bytes_out = GetInt32LE(in + 32);
  return r;
}

// The index and the remembered record are reset before the file is made, so no record number from
// an earlier file survives even a failed call.
int NodeStore::Create(const std::string& path) {
  first_by_node_.Clear();
  last_counted_ = 0;
  if (int error = records_.Create(path); error != 0) return error;
  records_.Append(NodeTally{});
  first_by_node_.Add("", 1);
  return 0;
}

template <class Words>
[[gnu::always_inline]] inline void NodeStore::CountWorded(std::string_view node, NodeCount what,
                                                          const Words& words, int32_t amount,
                                                          int32_t size) {
  // Stored names hold at most 15 characters, so an uncut longer name would match no record and
  // every count of it would append another.
  node = node.substr(0, kNodeNameWidth);
  // Counting lines come in runs for one node: the record counted into last
  // is checked against its own text before the index is asked.
  RecordIndex k = last_counted_;
  // 0 can mean "not found" because record 0 is the filler and is never indexed.
  if (k == 0 || !SameText(records_.Get(k).node, node)) k = first_by_node_.Lookup(node).value_or(0);
  if (k != 0) {
    const NodeTally& r =
        records_.UpdateCounts(k, [&](NodeTally& n) { Apply(n, what, amount, size); });
    log_.Line(kCountTexts[static_cast<size_t>(what)], r.node);
    last_counted_ = k;
    return;
  }
  // The first count goes into the record before it is appended, so a new node takes one write and
  // its log line is the caller's text alone.
  NodeTally fresh;
  fresh.node = node;
  Apply(fresh, what, amount, size);
  k = records_.Append(fresh);
  first_by_node_.Add(fresh.node, k);
  log_.Line(words(what), fresh.node);
  last_counted_ = k;
}

void NodeStore::Count(std::string_view node, NodeCount what, std::string_view new_record_text,
                      int32_t amount, int32_t size) {
  CountWorded(
      node, what, [new_record_text](NodeCount) { return new_record_text; }, amount, size);
}

void NodeStore::Count(std::string_view node, NodeCount what, NewRecordWords words, int32_t amount,
                      int32_t size) {
  CountWorded(node, what, words, amount, size);
}

}  // namespace hubtally
