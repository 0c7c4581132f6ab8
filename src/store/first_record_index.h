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
#include <vector>

#include "base/text_field.h"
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
    if (at == s.size() && at > 0) return static_cast<size_t>(h);
    // The bytes left (fewer than eight) in one word: a key of eight bytes or
    // more takes its last eight, overlapping the word before; a shorter key
    // takes two overlapping four-byte words, or its bytes one by one.
    uint64_t tail = 0;
    if (s.size() >= 8) {
      tail = LoadWord<uint64_t>(s.data() + s.size() - 8);
    } else if (s.size() >= 4) {
      tail = LoadWord<uint32_t>(s.data()) | uint64_t{LoadWord<uint32_t>(s.data() + s.size() - 4)}
                                                << 32;
    } else {
      for (size_t k = 0; k < s.size(); ++k) {
        tail |= uint64_t{static_cast<unsigned char>(s[k])} << (8 * k);
      }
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
//
// The index is an open-addressing table of small slots (a key's hash, its
// record, where its text is kept), probed linearly and never fuller than
// half: a search reads one or two slots of one array rather than following
// the pointers of a node-based map.
class FirstRecordIndex {
 public:
  FirstRecordIndex() { Clear(); }

  void Clear() {
    slots_.assign(kFirstSlots, Slot{});
    keys_.clear();
    last_found_.reset();
  }

  // Record k bears `key`; an earlier record of the same key keeps answering.
  void Add(std::string key, RecordIndex k) {
    if (2 * (keys_.size() + 1) > slots_.size()) Rehash(2 * slots_.size());
    const uint64_t hash = TextHash{}(key);
    for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.record == 0) {
        slot = {hash, k, static_cast<uint32_t>(keys_.size())};
        keys_.push_back(std::move(key));
        return;
      }
      if (slot.hash == hash && SameKey(keys_[slot.key], key)) return;
    }
  }

  // The first record whose key is `make_key(query)`. The key is only made
  // when the query differs from the last one found.
  template <class MakeKey>
  std::optional<RecordIndex> Find(std::string_view query, MakeKey make_key) {
    if (last_found_ && SameKey(last_query_, query)) return last_found_;
    std::optional<RecordIndex> found = Lookup(make_key(query));
    if (found) {
      last_query_.assign(query);
      last_found_ = found;
    }
    return found;
  }
  std::optional<RecordIndex> Find(std::string_view key) {
    return Find(key, [](std::string_view q) { return q; });
  }
  // The first record whose key is `key`, the last query not remembered: for
  // a store that remembers the record it last counted into by itself.
  std::optional<RecordIndex> Lookup(std::string_view key) const {
    const uint64_t hash = TextHash{}(key);
    for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.record == 0) return std::nullopt;
      if (slot.hash == hash && SameKey(keys_[slot.key], key)) return slot.record;
    }
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    RecordIndex record = 0;  // 0: an empty slot (records are counted from 1)
    uint32_t key = 0;        // the key's place in keys_
  };
  static constexpr size_t kFirstSlots = 64;  // a power of two, as every size after it

  static bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
  }

  void Rehash(size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    for (const Slot& slot : old) {
      if (slot.record == 0) continue;
      size_t i = slot.hash & (size - 1);
      while (slots_[i].record != 0) i = (i + 1) & (size - 1);
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::vector<std::string> keys_;
  std::string last_query_;
  std::optional<RecordIndex> last_found_;
};

}  // namespace hubtally
