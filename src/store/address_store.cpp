/*
 * Counts how often each address is announced under each network, in fixed-size records with two
 * indexes: one by zone, net and node, the other by these and the network name. A known pair is
 * updated in place, a new one goes through Append, which enters it in both indexes.
 */
#include "store/address_store.h"

#include <algorithm>
#include <array>

#include "store/record_codec.h"

namespace hubtally {

// Decode reads the same offsets, so the two must change together. The name has to fit the 12 bytes
// from 12 to 24.
void AddressCodec::Encode(const AddressTally& r, uint8_t* out) {
  PutInt32LE(out + 0, r.zone);
  PutInt32LE(out + 4, r.net);
  PutInt32LE(out + 8, r.node);
  PutText(out + 12, r.network, kNetworkNameWidth);
  PutInt32LE(out + 24, r.seen);
  PutInt32LE(out + 28, r.first_on_line);
}

AddressTally AddressCodec::Decode(const uint8_t* in) {
  AddressTally r;
  r.zone = GetInt32LE(in + 0);
  r.net = GetInt32LE(in + 4);
  r.node = GetInt32LE(in + 8);
  r.network = GetText(in + 12, kNetworkNameWidth);
  r.seen = GetInt32LE(in + 24);
  r.first_on_line = GetInt32LE(in + 28);
  return r;
}

// The view points into the shared `key_` and holds only until the next call of either Key.
std::string_view AddressStore::Key(int32_t zone, int32_t net, int32_t node) {
  std::array<uint8_t, 12> numbers;
  PutInt32LE(numbers.data() + 0, zone);
  PutInt32LE(numbers.data() + 4, net);
  PutInt32LE(numbers.data() + 8, node);
  key_.assign(numbers.begin(), numbers.end());
  return key_;
}

std::string_view AddressStore::Key(int32_t zone, int32_t net, int32_t node,
                                   std::string_view network) {
  Key(zone, net, node);
  // Cut as in the record, so a long name finds its own entry again.
  key_.append(network.substr(0, kNetworkNameWidth));
  return key_;
}

int AddressStore::Create(const std::string& path) {
  // Old entries would point at records of the previous file.
  by_address_.Clear();
  by_network_.Clear();
  return records_.Create(path);
}

void AddressStore::CreateInMemory() {
  by_address_.Clear();
  by_network_.Clear();
  records_.CreateInMemory();
}

void AddressStore::Append(const AddressTally& entry) {
  RecordIndex k = records_.Append(entry);
  // Both indexes keep the first entry of their key, as a scan from record 1 finds it.
  by_address_.Add(std::string(Key(entry.zone, entry.net, entry.node)), k);
  // Copied into a string because the next Key call overwrites the buffer.
  by_network_.Add(std::string(Key(entry.zone, entry.net, entry.node, entry.network)), k);
}

void AddressStore::CountAnnouncement(int32_t zone, int32_t net, int32_t node,
                                     std::string_view network, bool first_on_line,
                                     uint64_t times) {
  network = network.substr(0, kNetworkNameWidth);
  const bool known = by_address_.Find(Key(zone, net, node)).has_value();
  if (known) {
    if (std::optional<RecordIndex> k = by_network_.Find(Key(zone, net, node, network))) {
      records_.Update(*k, [&](AddressTally& e) {
        AddTrueCount(e.seen, e.wraps, static_cast<int64_t>(times));
      });
      return;
    }
  }
  // An address known under another network gets a new record with 0 here, whatever the caller
  // passes; the count itself starts at 0 and is added below.
  AddressTally fresh{zone, net, node, std::string(network), 0, !known && first_on_line ? 1 : 0};
  AddTrueCount(fresh.seen, fresh.wraps, static_cast<int64_t>(times));
  Append(fresh);
}

}  // namespace hubtally
