// Byte-by-byte encoding of the tally records: little-endian 32-bit integers
// and fixed-width texts (one length byte, then the characters). Records are
// encoded into zeroed buffers, so every byte without meaning is zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace hubtally {

inline void PutInt32LE(uint8_t* dst, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  dst[0] = static_cast<uint8_t>(v);
  dst[1] = static_cast<uint8_t>(v >> 8);
  dst[2] = static_cast<uint8_t>(v >> 16);
  dst[3] = static_cast<uint8_t>(v >> 24);
}

inline int32_t GetInt32LE(const uint8_t* src) {
  return static_cast<int32_t>(uint32_t{src[0]} | uint32_t{src[1]} << 8 | uint32_t{src[2]} << 16 |
                              uint32_t{src[3]} << 24);
}

// Writes `text` cut to `width` characters as a length byte and the characters.
inline void PutText(uint8_t* dst, std::string_view text, size_t width) {
  text = text.substr(0, width);
  dst[0] = static_cast<uint8_t>(text.size());
  if (!text.empty()) std::memcpy(dst + 1, text.data(), text.size());
}

// The text of a fixed-width field; a length byte past the width reads as the width.
inline std::string_view GetText(const uint8_t* src, size_t width) {
  size_t length = src[0] < width ? src[0] : width;
  return std::string_view(reinterpret_cast<const char*>(src + 1), length);
}

// Two's-complement addition: counts wrap around, as the stored format does.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A count as the tally file keeps it wraps around at 32 bits; the records
// in memory keep beside it how many times it wrapped (negative for a count
// that went below the smallest value), which the file has no room for. The
// two give the true count, 64 bits, whatever the run counted.
inline int64_t TrueCount(int32_t count, int32_t wraps) {
  return count + int64_t{wraps} * (int64_t{1} << 32);
}

// Adds `amount` to `count` as WrapAdd does and keeps `wraps` up to date:
// one addition and a branch never taken but at a wrap, for the stores'
// millions of counts.
inline void CountOn(int32_t& count, int32_t& wraps, int32_t amount) {
  if (__builtin_add_overflow(count, amount, &count)) wraps += amount < 0 ? -1 : 1;
}

// The same for `amount` another count's true value (a sum of records).
// Done in unsigned arithmetic, so that a true count past 64 bits wraps
// around too rather than overflow.
inline void AddTrueCount(int32_t& count, int32_t& wraps, int64_t amount) {
  const uint64_t sum = static_cast<uint64_t>(TrueCount(count, 0)) + static_cast<uint64_t>(amount);
  count = static_cast<int32_t>(static_cast<uint32_t>(sum));
  const uint64_t turns = (sum - static_cast<uint64_t>(TrueCount(count, 0))) >> 32;
  wraps = static_cast<int32_t>(static_cast<uint32_t>(wraps) + static_cast<uint32_t>(turns));
}

}  // namespace hubtally
