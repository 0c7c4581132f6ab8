// nodecnt.dat: one record per remote node (or QWK network) met in the host's
// logs during the N mode, with its connections and its messages and bytes in
// each direction.
//
// One record, 36 bytes, integers little-endian:
//   0   1  length of the node text (0..15)
//   1  15  node          the address (or QWK network name) as cut from the log
//  16   4  connections
//  20   4  messages_in   echomail messages received from the node
//  24   4  messages_out  messages sent to it
//  28   4  bytes_in      sum of the sizes received
//  32   4  bytes_out     sum of the sizes sent
// Record 0 is a filler of zero bytes, record 1 the blank record that takes
// every count made against an empty address; the nodes follow in the order
// they were first met. Counts wrap around at 32 bits; the records in memory
// also hold how often each wrapped, so that the outputs beyond the reports
// can show the true counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/activity_log.h"
#include "store/first_record_index.h"
#include "store/record_codec.h"
#include "store/tally_file.h"

namespace hubtally {

inline constexpr const char* kNodeTallyFile = "nodecnt.dat";
inline constexpr size_t kNodeNameWidth = 15;

// A node's counts that do not wrap.
struct TrueNodeCounts {
  int64_t connections = 0;
  int64_t messages_in = 0;
  int64_t messages_out = 0;
  int64_t bytes_in = 0;
  int64_t bytes_out = 0;
};

// How many times each of a node's counts wrapped around (record_codec.h).
struct NodeWraps {
  int32_t connections = 0;
  int32_t messages_in = 0;
  int32_t messages_out = 0;
  int32_t bytes_in = 0;
  int32_t bytes_out = 0;
};

struct NodeTally {
  std::string node;
  int32_t connections = 0;  // as the file holds them, wrapping at 32 bits
  int32_t messages_in = 0;
  int32_t messages_out = 0;
  int32_t bytes_in = 0;
  int32_t bytes_out = 0;
  // How often they wrapped while they were counted (held in memory only:
  // none for a record read from the file alone).
  NodeWraps wraps = {};

  TrueNodeCounts true_counts() const {
    return {TrueCount(connections, wraps.connections), TrueCount(messages_in, wraps.messages_in),
            TrueCount(messages_out, wraps.messages_out), TrueCount(bytes_in, wraps.bytes_in),
            TrueCount(bytes_out, wraps.bytes_out)};
  }
};

// Adds `more`'s counts into `sum`'s, the 32-bit ones wrapping, their wraps
// kept: the true counts add up.
void AddNodeCounts(NodeTally& sum, const NodeTally& more);

struct NodeCodec {
  using Record = NodeTally;
  static constexpr size_t kSize = 36;
  static constexpr size_t kCountsAt = 16;
  static void Encode(const NodeTally& r, uint8_t* out);
  static void EncodeCounts(const NodeTally& r, uint8_t* out);  // bytes 16 to 35
  static NodeTally Decode(const uint8_t* in);
};

// What a counting line adds to its node; `amount` and `size` are its numbers.
enum class NodeCount {
  kMessageIn,   // one message received
  kMessageOut,  // one message sent
  kConnection,  // one connection
  kBytesIn,     // a transfer in: one connection, `amount` bytes received
  kBytesOut,    // a transfer out: one connection, `amount` bytes sent
  kQwkIn,       // a QWK import: one connection, `amount` messages and `size` bytes received
  kQwkOut,      // a QWK export: one connection, `amount` messages and `size` bytes sent
};

class NodeStore {
 public:
  explicit NodeStore(ActivityLog& log) : log_(log) {}

  // Creates the file empty with the blank record 1. Returns 0 or the error
  // number, which the caller words.
  int Create(const std::string& path);

  // Counts `what` against `node` (cut to 15 characters): into its record,
  // with the activity-log line of the count, or into a new record, announced
  // with `new_record_text` and the node.
  void Count(std::string_view node, NodeCount what, std::string_view new_record_text,
             int32_t amount = 0, int32_t size = 0);
  // As above, a new record announced with `words(what)`: the words are
  // looked up only when a record is made.
  using NewRecordWords = std::string_view (*)(NodeCount what);
  void Count(std::string_view node, NodeCount what, NewRecordWords words, int32_t amount = 0,
             int32_t size = 0);

  // Gives `table` (records 1 on, read back from the file) the wraps of the
  // records counted here: their true counts.
  void AddTrueCounts(std::vector<NodeTally>& table) const { records_.AddWraps(table); }

  // The record whose node text equals `node` exactly.
  std::optional<RecordIndex> Find(std::string_view node) { return first_by_node_.Find(node); }
  const NodeTally& Get(RecordIndex k) const { return records_.Get(k); }
  RecordIndex LastRecord() const { return records_.LastRecord(); }
  void Close() { records_.Close(); }

 private:
  template <class Words>
  void CountWorded(std::string_view node, NodeCount what, const Words& words, int32_t amount,
                   int32_t size);

  ActivityLog& log_;
  TallyFile<NodeCodec> records_;
  FirstRecordIndex first_by_node_;
  RecordIndex last_counted_ = 0;  // the record of the last count (0: none yet)
};

}  // namespace hubtally
