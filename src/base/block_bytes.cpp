#include "base/block_bytes.h"

#include <array>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HUBTALLY_AVX2 1
#endif

namespace hubtally {
namespace {

constexpr char kLineEnds[] = {'\n', '\r'};

template <class Bytes>
void MarkEach(const char* p, size_t blocks, std::span<const char> marked, BlockMasks* out) {
  for (size_t b = 0; b < blocks; ++b) {
    const Bytes bytes(p + b * kMarkBlock);
    out[b].ends = bytes.EqualAny(kLineEnds);
    out[b].marked = marked.empty() ? 0 : bytes.EqualAny(marked);
  }
}

#if HUBTALLY_AVX2
#define HUBTALLY_TARGET_AVX2 __attribute__((target("avx2")))

// The classes of the 32 bytes at `at`: the entries of each byte's two
// halves, and-ed.
HUBTALLY_TARGET_AVX2 inline __m256i ClassesOf(const char* at, __m256i low_table,
                                               __m256i high_table) {
  const __m256i halves = _mm256_set1_epi8(0x0F);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i lo = _mm256_and_si256(v, halves);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), halves);
  return _mm256_and_si256(_mm256_shuffle_epi8(low_table, lo), _mm256_shuffle_epi8(high_table, hi));
}

// Bit i set: byte i of the 64 whose classes are `first` and `second` has
// one of `bits`.
HUBTALLY_TARGET_AVX2 inline uint64_t Having(__m256i first, __m256i second, __m256i bits) {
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
HUBTALLY_TARGET_AVX2 void MarkByNibbles(const char* p, size_t blocks, std::span<const char> marked,
                                        BlockMasks* out) {
  alignas(16) std::array<uint8_t, 16> low{}, high{};
  auto add = [&](char c, unsigned bit) {
    const auto byte = static_cast<uint8_t>(c);
    low[byte & 0x0F] |= static_cast<uint8_t>(1u << bit);
    high[byte >> 4] |= static_cast<uint8_t>(1u << bit);
  };
  add('\n', 0);
  add('\r', 1);
  for (size_t i = 0; i < marked.size(); ++i) add(marked[i], static_cast<unsigned>(2 + i));
  const __m256i low_table =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low.data())));
  const __m256i high_table =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high.data())));
  const __m256i end_bits = _mm256_set1_epi8(0x03);
  const __m256i marked_bits = _mm256_set1_epi8(static_cast<char>(0xFC));
  for (size_t b = 0; b < blocks; ++b) {
    const char* at = p + b * kMarkBlock;
    const __m256i first = ClassesOf(at, low_table, high_table);
    const __m256i second = ClassesOf(at + 32, low_table, high_table);
    out[b].ends = Having(first, second, end_bits);
    out[b].marked = Having(first, second, marked_bits);
  }
}

bool MachineHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

bool CanMarkBy(BlockMarking way, size_t marked_bytes) {
  switch (way) {
    case BlockMarking::kWords:
      return true;
    case BlockMarking::kSse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case BlockMarking::kAvx2Nibbles:
#if HUBTALLY_AVX2
      return marked_bytes <= kMostNibbleMarked && MachineHasAvx2();
#else
      return false;
#endif
  }
  return false;
}

void MarkBlocksBy(BlockMarking way, const char* p, size_t blocks, std::span<const char> marked,
                  BlockMasks* out) {
  switch (way) {
#if HUBTALLY_AVX2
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

void MarkBlocks(const char* p, size_t blocks, std::span<const char> marked, BlockMasks* out) {
  if (CanMarkBy(BlockMarking::kAvx2Nibbles, marked.size())) {
    MarkBlocksBy(BlockMarking::kAvx2Nibbles, p, blocks, marked, out);
  } else {
    MarkBlocksBy(BlockMarking::kSse2, p, blocks, marked, out);
  }
}

}  // namespace hubtally
