// onetlist.dat: one entry for every distinct network address (zone, net,
// node and network) that remote systems announced, with how often it was
// seen.
//
// One entry, 32 bytes, integers little-endian:
//   0   4  zone
//   4   4  net
//   8   4  node           (a point number is not kept)
//  12   9  network        length byte (0..8) + 8 characters
//  21   3  (gap, zero)
//  24   4  seen           sightings of this address with this network
//  28   4  first_on_line  1 for an entry made from the first address of a line, else 0
// Record 0 is never written: entries are records 1 onward, in the order they
// were first seen, and a list without entries is an empty file. The count
// wraps around at 32 bits; the entries in memory also hold how often it
// wrapped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/own_addresses.h"
#include "store/first_record_index.h"
#include "store/record_codec.h"
#include "store/tally_file.h"

namespace hubtally {

inline constexpr const char* kAddressTallyFile = "onetlist.dat";

struct AddressTally {
  int32_t zone = 0;
  int32_t net = 0;
  int32_t node = 0;
  std::string network;
  int32_t seen = 0;  // as the file holds it, wrapping at 32 bits
  int32_t first_on_line = 0;
  int32_t wraps = 0;  // how often `seen` wrapped (in memory only, record_codec.h)

  int64_t true_seen() const { return TrueCount(seen, wraps); }
};

struct AddressCodec {
  using Record = AddressTally;
  static constexpr size_t kSize = 32;
  static void Encode(const AddressTally& r, uint8_t* out);
  static AddressTally Decode(const uint8_t* in);
};

class AddressStore {
 public:
  // Creates the file empty. Returns 0 or the error number, which the caller
  // words.
  int Create(const std::string& path);
  // Starts an empty list with no file behind it.
  void CreateInMemory();

  // One announcement of zone:net/node@network (`network` as announced, cut
  // here to 8 characters). An address not yet listed under any network gets
  // a new entry seen once, marked first_on_line when it was the first
  // address of its line. Otherwise the sighting counts into the first entry
  // of the same address and network, or, when that network is new for the
  // address, into a new entry never marked. With `times`, as many
  // announcements of it, the first as said, the others not first on their
  // lines: the same entry counted `times` times.
  void CountAnnouncement(int32_t zone, int32_t net, int32_t node, std::string_view network,
                         bool first_on_line, uint64_t times = 1);

  // Gives `table` (entries 1 on, read back from the file) the wraps of the
  // entries counted here: their true counts.
  void AddTrueCounts(std::vector<AddressTally>& table) const { records_.AddWraps(table); }

  const AddressTally& Get(RecordIndex k) const { return records_.Get(k); }
  const std::vector<AddressTally>& records() const { return records_.records(); }
  RecordIndex LastRecord() const { return records_.LastRecord(); }
  void Close() { records_.Close(); }

 private:
  void Append(const AddressTally& entry);
  // The address's numbers as 12 bytes, then the network (cut to 8) when
  // `network` is given: the keys of the two indexes.
  std::string_view Key(int32_t zone, int32_t net, int32_t node);
  std::string_view Key(int32_t zone, int32_t net, int32_t node, std::string_view network);

  TallyFile<AddressCodec> records_;
  FirstRecordIndex by_address_;  // keyed by the numbers alone
  FirstRecordIndex by_network_;  // keyed by the numbers and the network
  std::string key_;              // reused search key
};

}  // namespace hubtally
