// nodecnt.dat: one record per remote node (or QWK network) met in the host's
// logs during the N mode, with its connections and its messages and sizes in
// each direction.
//
// NODERECORD, 36 bytes, integers little-endian:
//   0   1  length of N_NODE (0..15)
//   1  15  N_NODE   the address (or QWK network name) as cut from the log
//  16   4  N_CONNE  connections
//  20   4  N_IFILE  inbound messages
//  24   4  N_OFILE  outbound messages
//  28   4  N_ISIZE  sum of inbound sizes
//  32   4  N_OSIZE  sum of outbound sizes
// Record 0 is a filler of zero bytes, record 1 the blank record that takes
// every count made against an empty address; the nodes follow in the order
// they were first met.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "control/run.h"
#include "store/mirrored_records.h"
#include "store/text_key.h"

namespace hubtally {

struct NODERECORD {
  std::string N_NODE;
  int32_t N_CONNE = 0, N_IFILE = 0, N_OFILE = 0, N_ISIZE = 0, N_OSIZE = 0;
};

struct NodeCodec {
  using Record = NODERECORD;
  static constexpr size_t kSize = 36;
  static void Encode(const NODERECORD& r, uint8_t* out);
  static NODERECORD Decode(const uint8_t* in);
};

inline constexpr const char* kNodeFile = "nodecnt.dat";
inline constexpr size_t kNodeNameWidth = 15;

// The seven update operations; `a` and `b` are their amounts.
enum class NodeCount {
  kIn,       // EDITNODERECORDIN: one inbound message
  kOut,      // EDITNODERECORDOUT: one outbound message
  kConnect,  // EDITNODERECORDCONNECT: one connection
  kInSize,   // EDITNODERECORDINSIZE(INSERT = a)
  kOutSize,  // EDITNODERECORDOUTSIZE(INSERT = a)
  kInQwk,    // EDITNODERECORDINQWK(QWKIN = a, QWKSIZE = b)
  kOutQwk,   // EDITNODERECORDOUTQWK(QWKOUT = a, QWKSIZE = b)
};

class NodeStore {
 public:
  explicit NodeStore(Run& run) : run_(run) {}

  // Creates nodecnt.dat empty with the blank record 1 (ends the run on failure).
  void Create();
  // The record whose name equals N exactly, or 0.
  int32_t FINDNODERECORD(std::string_view N);
  // Applies one update operation to record CURREC, with its activity-log line.
  void EDITNODERECORD(NodeCount op, int32_t a = 0, int32_t b = 0);

  // The recording step: counts `op` against the address A (cut to 15
  // characters), in its record or in a new one announced with `new_text`.
  void Record(std::string_view A, std::string_view new_text, NodeCount op, int32_t a = 0,
              int32_t b = 0);

  void Close() { records_.Close(); }

 private:
  Run& run_;
  MirroredRecords<NodeCodec> records_;
  FirstRecordIndex first_by_name_;
};

}  // namespace hubtally
