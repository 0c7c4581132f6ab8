// The places of a 64-byte block that hold any of a few bytes, as a mask: bit
// i for byte i. The line reader marks each block of its buffer so once, for
// the line ends and for the bytes its classifier anchors markers on
// (MarkBlocks).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/text_field.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hubtally {

inline constexpr size_t kMarkBlock = 64;  // bytes a mask covers, a bit each

// Bits 0 to 7 set where the bytes of `word`, lowest first, are `c`: 0x80
// in each byte that is `c`, exactly, then those bits gathered into the low
// eight. The comparison every target can run.
inline uint64_t WordBytesEqual(uint64_t word, char c) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const uint64_t differ = word ^ (0x0101010101010101u * static_cast<unsigned char>(c));
  const uint64_t zero = ~(((differ & kLow7) + kLow7) | differ | kLow7);
  return (zero * 0x0002040810204081u) >> 56;
}

// The eight bytes at `p` as a word whose lowest byte is the first.
inline uint64_t LittleEndianWord(const char* p) {
  uint64_t word = LoadWord<uint64_t>(p);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The 64 bytes at `p`, held for comparing with bytes a word at a time: the
// way every target can run.
class WordBytes64 {
 public:
  explicit WordBytes64(const char* p) {
    for (size_t i = 0; i < kWords; ++i) words_[i] = LittleEndianWord(p + 8 * i);
  }

  // Bit i set: byte i is one of `set`.
  uint64_t EqualAny(std::span<const char> set) const {
    uint64_t mask = 0;
    for (char c : set) {
      for (size_t i = 0; i < kWords; ++i) mask |= WordBytesEqual(words_[i], c) << (8 * i);
    }
    return mask;
  }

 private:
  static constexpr size_t kWords = kMarkBlock / 8;
  uint64_t words_[kWords];
};

#if defined(__SSE2__)
// The same sixteen bytes at a time, where the target has SSE2.
class Sse2Bytes64 {
 public:
  explicit Sse2Bytes64(const char* p) {
    for (size_t i = 0; i < kParts; ++i) {
      parts_[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    }
  }

  uint64_t EqualAny(std::span<const char> set) const {
    __m128i any[kParts];
    for (__m128i& part : any) part = _mm_setzero_si128();
    for (char c : set) {
      const __m128i want = _mm_set1_epi8(c);
      for (size_t i = 0; i < kParts; ++i) {
        any[i] = _mm_or_si128(any[i], _mm_cmpeq_epi8(parts_[i], want));
      }
    }
    uint64_t mask = 0;
    for (size_t i = 0; i < kParts; ++i) {
      mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(any[i]))) << (16 * i);
    }
    return mask;
  }

 private:
  static constexpr size_t kParts = kMarkBlock / 16;
  __m128i parts_[kParts];
};
using Bytes64 = Sse2Bytes64;
#else
using Bytes64 = WordBytes64;
#endif

// A block's line ends (LF and CR) and the places of its marked bytes.
struct BlockMasks {
  uint64_t ends;
  uint64_t marked;
};

// A byte to mark, where one of the bytes in `next` follows it (wherever
// it is, when `any_next`): the first two bytes of a marker, say, so that a
// place holding only its first byte is seldom marked.
struct MarkedByte {
  static constexpr size_t kMostNext = 16;
  char byte = 0;
  bool any_next = false;
  std::array<char, kMostNext> next{};
  size_t next_count = 0;

  // `c` may follow; past kMostNext bytes, any may.
  void AddNext(char c);
  std::span<const char> next_bytes() const { return {next.data(), next_count}; }
};

// The ways of marking blocks: a word at a time (every target), sixteen
// bytes at a time (SSE2), and 32 at a time by each byte's two halves looked
// up in tables of at most kMostNibbleMarked marked bytes and the bytes that
// may follow them (AVX2). The first two mark exactly the places of a marked
// byte followed by one of its next bytes (any byte after the last place of
// the bytes given); the tables may mark more of the places of a marked byte
// (the next bytes of one marked byte are looked up by their halves), never
// fewer. MarkBlocks takes the fastest the machine runs.
enum class BlockMarking { kWords, kSse2, kAvx2Nibbles };
inline constexpr size_t kMostNibbleMarked = 6;
bool CanMarkBy(BlockMarking way, size_t marked_bytes);

// out[b] for each of the `blocks` blocks of 64 bytes from `p`; the byte
// after the last block is read too (as the one after a marked byte).
void MarkBlocks(const char* p, size_t blocks, std::span<const MarkedByte> marked,
                BlockMasks* out);
void MarkBlocksBy(BlockMarking way, const char* p, size_t blocks,
                  std::span<const MarkedByte> marked, BlockMasks* out);

}  // namespace hubtally
