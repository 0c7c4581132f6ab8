#include "store/address_store.h"

#include <algorithm>
#include <array>

#include "store/record_codec.h"

namespace hubtally {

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

size_t AddressStore::AddressHash::operator()(const Address& a) const {
  uint64_t h = static_cast<uint32_t>(a.zone);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(a.net);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(a.node);
  return std::hash<uint64_t>{}(h * 0x9E3779B97F4A7C15ull);
}

std::string_view AddressStore::NetworkKey(const Address& a, std::string_view network) {
  std::array<uint8_t, 12> numbers;
  PutInt32LE(numbers.data() + 0, a.zone);
  PutInt32LE(numbers.data() + 4, a.net);
  PutInt32LE(numbers.data() + 8, a.node);
  key_.assign(numbers.begin(), numbers.end());
  key_.append(network.substr(0, kNetworkNameWidth));
  return key_;
}

int AddressStore::Create(const std::string& path) {
  by_address_.clear();
  by_network_.clear();
  return records_.Create(path);
}

void AddressStore::CreateInMemory() {
  by_address_.clear();
  by_network_.clear();
  records_.CreateInMemory();
}

void AddressStore::WriteRecords(const std::vector<AddressTally>& records) {
  for (size_t k = 1; k < records.size(); ++k) {
    if (static_cast<RecordIndex>(k) <= records_.LastRecord()) {
      records_.Put(static_cast<RecordIndex>(k), records[k]);
    } else {
      Append(records[k]);
    }
  }
}

void AddressStore::Append(const AddressTally& entry) {
  RecordIndex k = records_.Append(entry);
  // Both indexes keep the first entry of their key, as a scan from record 1 finds it.
  Address a{entry.zone, entry.net, entry.node};
  by_address_.try_emplace(a, k);
  by_network_.try_emplace(std::string(NetworkKey(a, entry.network)), k);
}

void AddressStore::CountAnnouncement(int32_t zone, int32_t net, int32_t node,
                                     std::string_view network, bool first_on_line) {
  network = network.substr(0, kNetworkNameWidth);
  Address a{zone, net, node};
  if (!by_address_.contains(a)) {
    Append({zone, net, node, std::string(network), 1, first_on_line ? 1 : 0});
    return;
  }
  auto it = by_network_.find(NetworkKey(a, network));
  if (it != by_network_.end()) {
    records_.Update(it->second, [](AddressTally& e) { e.seen = WrapAdd(e.seen, 1); });
    return;
  }
  Append({zone, net, node, std::string(network), 1, 0});
}

}  // namespace hubtally
