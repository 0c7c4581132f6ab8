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
