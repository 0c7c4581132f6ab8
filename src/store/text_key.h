// Hashing for text-keyed indexes that are searched with string_views, so a
// search builds no string. The keys are short (node addresses, echo and
// mailer names), so the text is mixed eight bytes at a time; the standard
// hash costs several times as much on them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

}  // namespace hubtally

#include <unordered_map>

#include "control/run.h"

namespace hubtally {

// An index from a record's key to the first record that bears it, searched
// in place of a scan from record 1: records are never renamed or removed,
// so the first record of a key stays its answer, and a key no record bears
// answers 0. Counting lines come in runs for one name, so the last query
// found is remembered with its answer.
class FirstRecordIndex {
 public:
  void Clear() {
    first_.clear();
    last_found_ = 0;
  }

  // Record k bears `key`; an earlier record of the same key keeps answering.
  void Add(std::string key, int32_t k) { first_.try_emplace(std::move(key), k); }

  // The first record whose key is `make_key(query)`, or 0. The key is only
  // made when the query differs from the last one found.
  template <class MakeKey>
  int32_t Find(std::string_view query, MakeKey make_key) {
    if (last_found_ != 0 && query == last_query_) return last_found_;
    auto it = first_.find(make_key(query));
    if (it == first_.end()) return 0;
    last_query_.assign(query);
    last_found_ = it->second;
    return last_found_;
  }
  int32_t Find(std::string_view key) {
    return Find(key, [](std::string_view q) { return q; });
  }

 private:
  std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> first_;
  std::string last_query_;
  int32_t last_found_ = 0;
};

// Sets the shared search state to a search's answer (0: nothing found, and
// CURREC stays 1) and returns it.
inline int32_t AnswerSearch(SearchState& s, int32_t found) {
  s.FOUNDREC = found;
  s.FOUNDFLAG = found != 0 ? 1 : 0;
  s.CURREC = found != 0 ? found : 1;
  return found;
}

}  // namespace hubtally
