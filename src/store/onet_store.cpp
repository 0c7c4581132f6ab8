/*
 * Keeps the list of announced addresses as records, with two hash maps that lead from an address,
 * or an address with its domain, to the first matching record number. A sighting raises MATCHED in
 * the record found or appends a new one, and Append alone fills both maps and moves LASTREC.
 */
#include "store/onet_store.h"

#include <array>

#include "store/codec.h"

namespace hubtally {

// The domain field ends at byte 20, so bytes 21 to 23 are not written and stay zero from the
// buffer.
void OnetCodec::Encode(const OTHERNETS& r, uint8_t* out) {
  PutInt32LE(out + 0, r.ZONE);
  PutInt32LE(out + 4, r.NET);
  PutInt32LE(out + 8, r.NODE);
  PutText(out + 12, r.DOMAIN, kDomainWidth);
  PutInt32LE(out + 24, r.MATCHED);
  PutInt32LE(out + 28, r.NODES);
}

OTHERNETS OnetCodec::Decode(const uint8_t* in) {
  OTHERNETS r;
  r.ZONE = GetInt32LE(in + 0);
  r.NET = GetInt32LE(in + 4);
  r.NODE = GetInt32LE(in + 8);
  r.DOMAIN = GetText(in + 12, kDomainWidth);
  r.MATCHED = GetInt32LE(in + 24);
  r.NODES = GetInt32LE(in + 28);
  return r;
}

// Multiplying between the fields makes their order count, so 1:2/3 and 3:2/1 feed different values
// in. The unsigned casts keep a negative number from filling the upper 32 bits.
size_t OnetStore::AddressHash::operator()(const Address& a) const {
  uint64_t h = static_cast<uint32_t>(a.zone);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(a.net);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(a.node);
  return std::hash<uint64_t>{}(h * 0x9E3779B97F4A7C15ull);
}

// The numbers take a fixed 12 bytes, so the domain always starts at the same place and different
// addresses cannot run together into one key. The view points into key_ and holds only until the
// next call.
std::string_view OnetStore::DomainKey(int32_t Z, int32_t N, int32_t O, std::string_view D) {
  std::array<uint8_t, 12> numbers;
  PutInt32LE(numbers.data() + 0, Z);
  PutInt32LE(numbers.data() + 4, N);
  PutInt32LE(numbers.data() + 8, O);
  key_.assign(numbers.begin(), numbers.end());
  key_.append(D.substr(0, kDomainWidth));
  return key_;
}

int OnetStore::Create() {
  by_address_.clear();
  by_domain_.clear();
  return records_.Create(kOnetFile);
}

void OnetStore::Append(const OTHERNETS& entry) {
  OTHERNETS stored = entry;
  stored.DOMAIN.resize(std::min(stored.DOMAIN.size(), kDomainWidth));
  int32_t k = records_.Append(stored);
  // Both indexes keep the first entry of their key, as a scan from record 1 finds it.
  by_address_.try_emplace(Address{stored.ZONE, stored.NET, stored.NODE}, k);
  // The map needs its own copy of the key, as key_ is overwritten by the next search.
  by_domain_.try_emplace(
      std::string(DomainKey(stored.ZONE, stored.NET, stored.NODE, stored.DOMAIN)), k);
  run_.LASTREC = k;
}

int32_t OnetStore::FINDONETZONE(int32_t Z, int32_t N, int32_t O) {
  auto it = by_address_.find(Address{Z, N, O});
  return AnswerSearch(run_.search, it == by_address_.end() ? 0 : it->second);
}

// DomainKey cuts D, so "longdomain1" finds the entry stored as "longdoma".
void OnetStore::EDITONETRECORD(int32_t Z, int32_t N, int32_t O, std::string_view D) {
  auto it = by_domain_.find(DomainKey(Z, N, O, D));
  if (it != by_domain_.end()) {
    records_.Update(it->second, [](OTHERNETS& e) { e.MATCHED = WrapAdd(e.MATCHED, 1); });
    return;
  }
  Append(OTHERNETS{Z, N, O, std::string(D.substr(0, kDomainWidth)), 1, 0});
}

}  // namespace hubtally
