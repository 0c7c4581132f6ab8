// maillist.dat: one record per mailer program that remote systems named when
// they connected, with the number of times it was named.
//
// One record, 56 bytes, integers little-endian:
//   0  51  mailer  length byte (0..50) + 50 characters, letter case as found
//  51   1  (padding, zero)
//  52   4  seen    times the name was found
// Record 0 is never written (it reads as zero bytes), record 1 the blank
// record (empty name, count 0) that answers a search for the empty name; the
// names follow in the order they were first found. The count wraps around
// at 32 bits; the records in memory also hold how often it wrapped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/first_record_index.h"
#include "store/record_codec.h"
#include "store/tally_file.h"

namespace hubtally {

inline constexpr const char* kMailerTallyFile = "maillist.dat";
inline constexpr size_t kMailerNameWidth = 50;

struct MailerTally {
  std::string mailer;
  int32_t seen = 0;   // as the file holds it, wrapping at 32 bits
  int32_t wraps = 0;  // how often it wrapped (in memory only, record_codec.h)

  int64_t true_seen() const { return TrueCount(seen, wraps); }
};

struct MailerCodec {
  using Record = MailerTally;
  static constexpr size_t kSize = 56;
  static void Encode(const MailerTally& r, uint8_t* out);
  static MailerTally Decode(const uint8_t* in);
};

class MailerStore {
 public:
  // Creates the file empty, with no record written. Returns 0 or the error
  // number, which the caller words.
  int Create(const std::string& path);
  // Starts an empty list with no file behind it.
  void CreateInMemory();
  // Writes the blank record 1, once the first log is open.
  void WriteBlankRecord();

  // `times` more sightings (at least one) of `mailer` (cut to 50
  // characters, letter case significant): into its record, or a new record;
  // as many sightings one by one would.
  void CountSighting(std::string_view mailer, uint64_t times = 1);

  // Gives `table` (records 1 on, read back from the file) the wraps of the
  // records counted here: their true counts.
  void AddTrueCounts(std::vector<MailerTally>& table) const { records_.AddWraps(table); }

  std::optional<RecordIndex> Find(std::string_view mailer) {
    return by_name_.Find(mailer.substr(0, kMailerNameWidth));
  }
  const MailerTally& Get(RecordIndex k) const { return records_.Get(k); }
  const std::vector<MailerTally>& records() const { return records_.records(); }
  RecordIndex LastRecord() const { return records_.LastRecord(); }
  void Close() { records_.Close(); }

 private:
  TallyFile<MailerCodec> records_;
  FirstRecordIndex by_name_;
};

}  // namespace hubtally
