// echocnt.dat: one record per echo area, with its imported, exported and
// duplicate message counts.
//
// ECHORECORD, 72 bytes, integers little-endian:
//   0  51  E_NAME    length byte (0..50) + 50 characters, upper case
//  51   9  E_DOMAIN  length byte (0..8) + 8 characters
//  60   4  E_ICOUNT  messages imported
//  64   4  E_OCOUNT  messages exported
//  68   4  E_DUPE    duplicates found
// Record 0 is a filler of zero bytes, record 1 the blank record (empty name,
// zero counts) that answers a search for the empty name; the echoes follow in
// the order they were first met.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "control/run.h"
#include "store/mirrored_records.h"
#include "store/text_key.h"

namespace hubtally {

struct ECHORECORD {
  std::string E_NAME;
  std::string E_DOMAIN;
  int32_t E_ICOUNT = 0;
  int32_t E_OCOUNT = 0;
  int32_t E_DUPE = 0;
};

struct EchoCodec {
  using Record = ECHORECORD;
  static constexpr size_t kSize = 72;
  static void Encode(const ECHORECORD& r, uint8_t* out);
  static ECHORECORD Decode(const uint8_t* in);
};

inline constexpr const char* kEchoFile = "echocnt.dat";

// ASCII letters a to z to upper case; every other byte unchanged.
std::string UPCASESTR(std::string_view US);
void UpcaseInto(std::string_view text, std::string& out);

class EchoStore {
 public:
  explicit EchoStore(Run& run) : run_(run) {}

  // Creates echocnt.dat empty with the blank record 1 (ends the run on failure).
  void Create();
  // The first record whose upper-cased name equals the upper-cased N, or 0.
  int32_t FINDRECORD(std::string_view N);
  // Appends a new echo at the end of the file.
  void Append(const ECHORECORD& record);

  // Count one more import (network refreshed to TEMPDOMAIN), export or
  // duplicate into record CURREC, with its activity-log line.
  void EDITRECORD();
  void EDITRECORDOUT();
  void EDITRECORDDUPE();

  int32_t LastRecord() const { return records_.LastRecord(); }
  void Close() { records_.Close(); }

 private:
  Run& run_;
  MirroredRecords<EchoCodec> records_;
  FirstRecordIndex first_by_name_;  // keyed by the upper-cased name
  std::string key_;                 // reused search key
};

}  // namespace hubtally
