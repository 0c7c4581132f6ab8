// The index that answers a store's search for a name, and its hash. Indexes
// are searched with string_views, so a search builds no string. The keys are
// short (node addresses, echo and mailer names), so the text is mixed eight
// bytes at a time; the standard hash costs several times as much on them.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "store/record_index.h"

namespace hubtally {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    size_t at = 0;
    for (; at + 8 <= s.size(); at += 8) {
      uint64_t word;
      std::memcpy(&word, s.data() + at, 8);
      h = Mix(h ^ word);
    }
    uint64_t tail = 0;
    for (size_t k = 0; at + k < s.size(); ++k) {
      tail |= uint64_t{static_cast<unsigned char>(s[at + k])} << (8 * k);
    }
    return static_cast<size_t>(Mix(h ^ tail));
  }

 private:
  static uint64_t Mix(uint64_t x) {  // the finaliser of splitmix64
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
};

// An index from a record's key to the first record that bears it, searched
// in place of a scan from record 1: records are never renamed or removed,
// so the first record of a key stays its answer, and a key no record bears
// has none. Counting lines come in runs for one name, so the last query
// found is remembered with its answer.
class FirstRecordIndex {
 public:
  void Clear() {
    first_.clear();
    last_found_.reset();
  }

  // Record k bears `key`; an earlier record of the same key keeps answering.
  void Add(std::string key, RecordIndex k) { first_.try_emplace(std::move(key), k); }

  // The first record whose key is `make_key(query)`. The key is only made
  // when the query differs from the last one found.
  template <class MakeKey>
  std::optional<RecordIndex> Find(std::string_view query, MakeKey make_key) {
    if (last_found_ && query == last_query_) return last_found_;
    auto it = first_.find(make_key(query));
    if (it == first_.end()) return std::nullopt;
    last_query_.assign(query);
    last_found_ = it->second;
    return last_found_;
  }
  std::optional<RecordIndex> Find(std::string_view key) {
    return Find(key, [](std::string_view q) { return q; });
  }

 private:
  std::unordered_map<std::string, RecordIndex, TextHash, std::equal_to<>> first_;
  std::string last_query_;
  std::optional<RecordIndex> last_found_;
};

}  // namespace hubtally
