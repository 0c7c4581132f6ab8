#include "base/block_bytes.h"

#include <array>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace hubtally {
namespace {

constexpr char kLineEnds[] = {'\n', '\r'};

template <class Bytes>
void MarkEach(const char* p, size_t blocks, std::span<const MarkedByte> marked, BlockMasks* out) {
  for (size_t b = 0; b < blocks; ++b) {
    const char* at = p + b * kMarkBlock;
    const Bytes bytes(at);
    out[b].ends = bytes.EqualAny(kLineEnds);
    uint64_t mask = 0;
    if (!marked.empty()) {
      const Bytes after(at + 1);
      for (const MarkedByte& m : marked) {
        const uint64_t here = bytes.EqualAny(std::span(&m.byte, 1));
        mask |= m.any_next ? here : here & after.EqualAny(m.next_bytes());
      }
    }
    out[b].marked = mask;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The classes of the 32 bytes at `at`: the entries of each byte's two
// halves, and-ed.
__attribute__((target("avx2"))) inline __m256i ClassesOf(const char* at, __m256i low_table,
                                                         __m256i high_table) {
  const __m256i halves = _mm256_set1_epi8(0x0F);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i lo = _mm256_and_si256(v, halves);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), halves);
  return _mm256_and_si256(_mm256_shuffle_epi8(low_table, lo), _mm256_shuffle_epi8(high_table, hi));
}

// Bit i set: byte i of the 64 whose classes are `first` and `second` has
// one of `bits`.
__attribute__((target("avx2"))) inline uint64_t Having(__m256i first, __m256i second,
                                                       __m256i bits) {
  const __m256i zero = _mm256_setzero_si256();
  const auto lacking_first = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(first, bits), zero)));
  const auto lacking_second = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(second, bits), zero)));
  return ~(uint64_t{lacking_first} | uint64_t{lacking_second} << 32);
}

// Each byte of the set its own bit in two tables of sixteen, one by the
// byte's low half and one by its high half: a byte is one of the set exactly
// when the entries of its halves share a bit. Bits 0 and 1 are the line
// ends, the marked bytes the bits from 2 on.
// The bytes that may follow a marked byte have tables of their own, bit for
// bit, and a place is marked where its byte's classes and the next byte's
// share a bit.
__attribute__((target("avx2"))) void MarkByNibbles(const char* p, size_t blocks,
                                                   std::span<const MarkedByte> marked,
                                                   BlockMasks* out) {
  alignas(16) std::array<uint8_t, 16> low{}, high{}, next_low{}, next_high{};
  auto add = [](std::array<uint8_t, 16>& lo, std::array<uint8_t, 16>& hi, char c, unsigned bit) {
    const auto byte = static_cast<uint8_t>(c);
    lo[byte & 0x0F] |= static_cast<uint8_t>(1u << bit);
    hi[byte >> 4] |= static_cast<uint8_t>(1u << bit);
  };
  add(low, high, '\n', 0);
  add(low, high, '\r', 1);
  for (size_t i = 0; i < marked.size(); ++i) {
    const auto bit = static_cast<unsigned>(2 + i);
    add(low, high, marked[i].byte, bit);
    if (marked[i].any_next) {
      for (size_t h = 0; h < 16; ++h) add(next_low, next_high, static_cast<char>(h * 17), bit);
    } else {
      for (char c : marked[i].next_bytes()) add(next_low, next_high, c, bit);
    }
  }
  auto table = [](const std::array<uint8_t, 16>& t) __attribute__((target("avx2"))) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.data())));
  };
  const __m256i low_table = table(low), high_table = table(high);
  const __m256i next_low_table = table(next_low), next_high_table = table(next_high);
  const __m256i end_bits = _mm256_set1_epi8(0x03);
  const __m256i marked_bits = _mm256_set1_epi8(static_cast<char>(0xFC));
  for (size_t b = 0; b < blocks; ++b) {
    const char* at = p + b * kMarkBlock;
    const __m256i first = ClassesOf(at, low_table, high_table);
    const __m256i second = ClassesOf(at + 32, low_table, high_table);
    out[b].ends = Having(first, second, end_bits);
    if (marked.empty()) {
      out[b].marked = 0;
      continue;
    }
    const __m256i first_next = ClassesOf(at + 1, next_low_table, next_high_table);
    const __m256i second_next = ClassesOf(at + 33, next_low_table, next_high_table);
    out[b].marked = Having(_mm256_and_si256(first, first_next),
                           _mm256_and_si256(second, second_next), marked_bits);
  }
}

bool MachineHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

bool CanMarkBy(BlockMarking way, [[maybe_unused]] size_t marked_bytes) {
  if (way == BlockMarking::kAvx2Nibbles) {
#if defined(__x86_64__) && defined(__GNUC__)
    return marked_bytes <= kMostNibbleMarked && MachineHasAvx2();
#else
    return false;
#endif
  }
#if defined(__SSE2__)
  return true;
#else
  return way == BlockMarking::kWords;
#endif
}

void MarkedByte::AddNext(char c) {
  if (any_next) return;
  for (char had : next_bytes()) {
    if (had == c) return;
  }
  if (next_count == kMostNext) {
    any_next = true;
    return;
  }
  next[next_count++] = c;
}

void MarkBlocksBy(BlockMarking way, const char* p, size_t blocks,
                  std::span<const MarkedByte> marked, BlockMasks* out) {
  switch (way) {
#if defined(__x86_64__) && defined(__GNUC__)
    case BlockMarking::kAvx2Nibbles:
      MarkByNibbles(p, blocks, marked, out);
      return;
#endif
#if defined(__SSE2__)
    case BlockMarking::kSse2:
      MarkEach<Sse2Bytes64>(p, blocks, marked, out);
      return;
#endif
    default:
      MarkEach<WordBytes64>(p, blocks, marked, out);
      return;
  }
}

void MarkBlocks(const char* p, size_t blocks, std::span<const MarkedByte> marked, BlockMasks* out) {
  if (CanMarkBy(BlockMarking::kAvx2Nibbles, marked.size())) {
    MarkBlocksBy(BlockMarking::kAvx2Nibbles, p, blocks, marked, out);
  } else {
    MarkBlocksBy(BlockMarking::kSse2, p, blocks, marked, out);
  }
}

}  // namespace hubtally
