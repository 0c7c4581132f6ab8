// maillist.dat: one record per mailer program that remote systems named when
// they connected, with the number of times it was named.
//
// MAILERLOG, 56 bytes, integers little-endian:
//   0  51  MAILER   length byte (0..50) + 50 characters, letter case as found
//  51   1  (padding, zero)
//  52   4  MATCHES  times the name was found
// Record 0 is never written (it reads as zero bytes), record 1 the blank
// record (empty name, count 0) that answers a search for the empty name; the
// names follow in the order they were first found. LASTREC is the number of
// the last record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "control/run.h"
#include "store/mirrored_records.h"
#include "store/text_key.h"

namespace hubtally {

struct MAILERLOG {
  std::string MAILER;
  int32_t MATCHES = 0;
};

struct MailerCodec {
  using Record = MAILERLOG;
  static constexpr size_t kSize = 56;
  static void Encode(const MAILERLOG& r, uint8_t* out);
  static MAILERLOG Decode(const uint8_t* in);
};

inline constexpr const char* kMailerFile = "maillist.dat";
inline constexpr size_t kMailerWidth = 50;

class MailerStore {
 public:
  explicit MailerStore(Run& run) : run_(run) {}

  // Creates maillist.dat empty, with no record written. Returns 0 or the
  // error number: the driver reports a failure in its own words.
  int Create();
  // The record whose name equals N byte for byte (letter case counts), or 0.
  // Sets FOUNDFLAG, FOUNDREC and, when found, CURREC; CURREC is 1 otherwise.
  int32_t FINDMAILER(std::string_view N);
  // Counts one more sighting into record CURREC.
  void EDITMAILERRECORD();
  // Writes `record` as record LASTREC + 1 and makes it the last record.
  void Append(const MAILERLOG& record);

  void Close() { records_.Close(); }

 private:
  Run& run_;
  MirroredRecords<MailerCodec> records_;
  FirstRecordIndex by_name_;
};

}  // namespace hubtally
