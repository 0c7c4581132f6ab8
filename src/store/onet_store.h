// onetlist.dat: one entry for every distinct network address (zone, net,
// node and domain) that remote systems announced, with how often it was seen.
//
// OTHERNETS, 32 bytes, integers little-endian:
//   0   4  ZONE
//   4   4  NET
//   8   4  NODE     (a point number is not kept)
//  12   9  DOMAIN   length byte (0..8) + 8 characters
//  21   3  (gap, zero)
//  24   4  MATCHED  sightings of this address with this domain
//  28   4  NODES    1 for an entry made from the first address of a line, else 0
// Record 0 is never written: entries are records 1 to LASTREC, in the order
// they were first seen, and a list without entries is an empty file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "control/run.h"
#include "store/mirrored_records.h"
#include "store/text_key.h"

namespace hubtally {

struct OTHERNETS {
  int32_t ZONE = 0;
  int32_t NET = 0;
  int32_t NODE = 0;
  std::string DOMAIN;
  int32_t MATCHED = 0;
  int32_t NODES = 0;
};

struct OnetCodec {
  using Record = OTHERNETS;
  static constexpr size_t kSize = 32;
  static void Encode(const OTHERNETS& r, uint8_t* out);
  static OTHERNETS Decode(const uint8_t* in);
};

inline constexpr const char* kOnetFile = "onetlist.dat";
inline constexpr size_t kDomainWidth = 8;

class OnetStore {
 public:
  explicit OnetStore(Run& run) : run_(run) {}

  // Creates onetlist.dat empty. Returns 0 or the error number: the driver
  // reports a failure in its own words.
  int Create();
  // The first entry with this zone, net and node, whatever its domain, or 0.
  // Sets FOUNDFLAG, FOUNDREC and, when found, CURREC; CURREC is 1 otherwise.
  int32_t FINDONETZONE(int32_t Z, int32_t N, int32_t O);
  // One more sighting of the address with domain D (as announced, not cut):
  // counted into the first entry whose zone, net, node and domain (D cut to
  // 8 characters) all agree, or appended as a new entry with NODES 0.
  void EDITONETRECORD(int32_t Z, int32_t N, int32_t O, std::string_view D);
  // Writes `entry` (domain cut to 8) as record LASTREC + 1 and counts it.
  void Append(const OTHERNETS& entry);

  void Close() { records_.Close(); }

 private:
  struct Address {
    int32_t zone, net, node;
    bool operator==(const Address&) const = default;
  };
  struct AddressHash {
    size_t operator()(const Address& a) const;
  };
  // The address and the stored domain as one text, for the domain index.
  std::string_view DomainKey(int32_t Z, int32_t N, int32_t O, std::string_view D);

  Run& run_;
  MirroredRecords<OnetCodec> records_;
  std::unordered_map<Address, int32_t, AddressHash> by_address_;
  std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> by_domain_;
  std::string key_;  // reused search key
};

}  // namespace hubtally
