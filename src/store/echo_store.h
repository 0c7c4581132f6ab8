// echocnt.dat: one record per echo area, with its imported, exported and
// duplicate message counts.
//
// One record, 72 bytes, integers little-endian:
//   0  51  echo      length byte (0..50) + 50 characters, upper case
//  51   9  network   length byte (0..8) + 8 characters
//  60   4  imported  messages imported into the echo
//  64   4  exported  messages exported from it
//  68   4  dupes     duplicates found in it
// Record 0 is a filler of zero bytes, record 1 the blank record (empty name,
// zero counts) that answers a search for the empty name; the echoes follow in
// the order they were first met. Counts wrap around at 32 bits; the records
// in memory also hold how often each wrapped, so that the outputs beyond the
// reports can show the true counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/activity_log.h"
#include "base/own_addresses.h"
#include "store/first_record_index.h"
#include "store/record_codec.h"
#include "store/tally_file.h"

namespace hubtally {

inline constexpr const char* kEchoTallyFile = "echocnt.dat";
inline constexpr size_t kEchoNameWidth = 50;

// Echomail counts that do not wrap.
struct TrueEchoCounts {
  int64_t imported = 0;
  int64_t exported = 0;
  int64_t dupes = 0;
};

// How many times each echomail count wrapped around (record_codec.h).
struct EchoWraps {
  int32_t imported = 0;
  int32_t exported = 0;
  int32_t dupes = 0;
};

struct EchoTally {
  std::string echo;
  std::string network;
  int32_t imported = 0;  // as the file holds them, wrapping at 32 bits
  int32_t exported = 0;
  int32_t dupes = 0;
  // How often they wrapped while they were counted (held in memory only:
  // none for a record read from the file alone).
  EchoWraps wraps = {};

  TrueEchoCounts true_counts() const {
    return {TrueCount(imported, wraps.imported), TrueCount(exported, wraps.exported),
            TrueCount(dupes, wraps.dupes)};
  }
};

// The run's totals: every counted line, those of echoes a report leaves out
// included.
struct EchoTotals {
  int32_t imported = 0;  // wrapping at 32 bits, as the report prints them
  int32_t exported = 0;
  int32_t dupes = 0;
  EchoWraps wraps = {};

  TrueEchoCounts true_counts() const {
    return {TrueCount(imported, wraps.imported), TrueCount(exported, wraps.exported),
            TrueCount(dupes, wraps.dupes)};
  }
};

struct EchoCodec {
  using Record = EchoTally;
  static constexpr size_t kSize = 72;
  static constexpr size_t kCountsAt = 60;
  static void Encode(const EchoTally& r, uint8_t* out);
  static void EncodeCounts(const EchoTally& r, uint8_t* out);  // bytes 60 to 71
  static EchoTally Decode(const uint8_t* in);
};

// The echoes of one run. Each count finds the echo by its name, upper-cased
// and cut to 50 characters, and counts into its record, or appends a new
// record for it; both are written to the activity log as shown with each.
class EchoStore {
 public:
  explicit EchoStore(ActivityLog& log) : log_(log) {}

  // Creates the file empty with the blank record 1. Returns 0 or the error
  // number, which the caller words.
  int Create(const std::string& path);

  // An import into `echo` while `network` is the current network: a known
  // echo counts one more and takes that network (" Adding incoming count to
  // echo "), a new one starts at 1 (" Incoming Echomail in ").
  void CountImport(std::string_view echo, std::string_view network);
  // An export: a known echo keeps its network (" Adding outgoing count to
  // echo "), a new one takes `network` (" Outgoing Echomail in ").
  void CountExport(std::string_view echo, std::string_view network);
  // A duplicate: a known echo keeps its network (" Adding dupe message count
  // to echo "); a new one takes `network` and writes no line.
  void CountDupe(std::string_view echo, std::string_view network);

  // Gives `table` (records 1 on, read back from the file) the wraps of the
  // records counted here, and `totals` (the same lines counted beside them)
  // those of the true sums over `table`: their true counts.
  void AddTrueCounts(std::vector<EchoTally>& table, EchoTotals& totals) const;

  // The first record whose name equals `echo` with both upper-cased and cut.
  std::optional<RecordIndex> Find(std::string_view echo);
  const EchoTally& Get(RecordIndex k) const { return records_.Get(k); }
  RecordIndex LastRecord() const { return records_.LastRecord(); }
  void Close() { records_.Close(); }

 private:
  enum class Counted { kImported, kExported, kDupes };
  void Count(Counted what, std::string_view echo, std::string_view network);
  void Append(const EchoTally& record);

  ActivityLog& log_;
  TallyFile<EchoCodec> records_;
  FirstRecordIndex first_by_name_;  // keyed by the upper-cased name
  std::string key_;                 // reused search key
};

}  // namespace hubtally
