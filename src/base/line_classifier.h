// The one line classifier: the markers of a log in, for every line a
// LineReader serves, a bitmask out (bit k: the line holds marker k). Every
// collector tells the kinds of its lines through it.
//
// Each 64-byte block of the reader's buffer is compared once with the
// markers' anchors (each marker's first byte that is not a space), and only
// the places so marked are checked for the markers: a line costs the blocks
// it spans, not a search per marker and another for every place that holds
// an anchor without its marker. The answers are those of a search of the
// line for each marker in turn (ClassifyBySearch), against which the tests
// hold it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/line_reader.h"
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

// Bit k set: `line` holds marker k (every line holds an empty one), by a
// search of the line for each marker: the classifier's reference.
template <size_t N>
uint32_t ClassifyBySearch(const std::array<std::string_view, N>& markers, std::string_view line) {
  uint32_t held = 0;
  for (size_t k = 0; k < N; ++k) {
    if (Holds(line, markers[k])) held |= uint32_t{1} << k;
  }
  return held;
}

template <size_t N>
class LineClassifier {
 public:
  explicit constexpr LineClassifier(const std::array<std::string_view, N>& markers) {
    static_assert(N >= 1 && N <= 32);
    for (size_t k = 0; k < N; ++k) {
      Marker& m = markers_[k];
      m.text = markers[k];
      if (m.text.empty()) {
        everywhere_ |= uint32_t{1} << k;
        continue;
      }
      while (m.anchor + 1 < m.text.size() && m.text[m.anchor] == ' ') ++m.anchor;
      const unsigned char anchor = static_cast<unsigned char>(m.text[m.anchor]);
      if (anchored_by_[anchor] == 0) anchors_[anchor_count_++] = m.text[m.anchor];
      anchored_by_[anchor] |= uint32_t{1} << k;
    }
  }

  // Bit k set: `line`, the line `reader` served last, holds marker k (every
  // line holds an empty one); a classifier serves one reader. Each
  // occurrence of marker 0, when it is not empty, is also given to
  // `each(offset in the line)`, in order, overlapping ones included.
  template <class Each>
  uint32_t Classify(const LineReader& reader, std::string_view line, Each each) {
    const std::string_view buffered = reader.Buffered();
    const size_t line_at = static_cast<size_t>(line.data() - buffered.data());
    const size_t line_end = line_at + line.size();
    uint32_t held = everywhere_;
    for (size_t block = line_at / kMarkBlock * kMarkBlock; block < line_end; block += kMarkBlock) {
      uint64_t anchors = AnchorsAt(reader, block) & Window(block, line_at, line_end - 1);
      for (; anchors != 0; anchors &= anchors - 1) {
        // An anchor in the line: the markers it anchors that lie in the line
        // around it.
        const size_t at = block + static_cast<size_t>(std::countr_zero(anchors));
        const unsigned char byte = static_cast<unsigned char>(buffered[at]);
        for (uint32_t ks = anchored_by_[byte] & ~(held & ~uint32_t{1}); ks != 0; ks &= ks - 1) {
          const size_t k = static_cast<size_t>(std::countr_zero(ks));
          const Marker& m = markers_[k];
          if (at < line_at + m.anchor || at - m.anchor + m.text.size() > line_end) continue;
          const size_t start = at - m.anchor;
          if (!SameBytes(buffered.data() + start, m.text.data(), m.text.size())) continue;
          held |= uint32_t{1} << k;
          if (k == 0) each(start - line_at);
        }
      }
    }
    return held;
  }

  uint32_t Classify(const LineReader& reader, std::string_view line) {
    return Classify(reader, line, [](size_t) {});
  }

 private:
  struct Marker {
    std::string_view text;
    size_t anchor = 0;  // its first byte that is not a space (its last when all are)
  };

  // Bits of the block at `block` for the places `first` to `last`, both
  // included; the block holds at least one of them.
  static uint64_t Window(size_t block, size_t first, size_t last) {
    const size_t from = first > block ? first - block : 0;
    const size_t to = last - block < kMarkBlock ? last - block : kMarkBlock - 1;
    return (~uint64_t{0} << from) & (~uint64_t{0} >> (kMarkBlock - 1 - to));
  }

  // The places of the reader's block at `block` that hold an anchor; kept
  // for the lines that follow in the same block.
  uint64_t AnchorsAt(const LineReader& reader, size_t block) {
    if (stretch_ == reader.stretch() && block_ == block) return anchors_at_;
    const std::string_view rest = reader.Buffered().substr(block);
    if (rest.size() >= kMarkBlock) {
      anchors_at_ = Bytes64(rest.data()).EqualAny(std::span(anchors_.data(), anchor_count_));
    } else {
      anchors_at_ = 0;
      for (size_t i = 0; i < rest.size(); ++i) {
        if (anchored_by_[static_cast<unsigned char>(rest[i])] != 0) anchors_at_ |= uint64_t{1} << i;
      }
    }
    stretch_ = reader.stretch();
    block_ = block;
    return anchors_at_;
  }

  std::array<Marker, N> markers_{};
  std::array<uint32_t, 256> anchored_by_{};  // by byte: bit k, the byte anchors marker k
  std::array<char, N> anchors_{};            // the bytes that anchor any...
  size_t anchor_count_ = 0;                  // ...this many, each once
  uint32_t everywhere_ = 0;                  // bit k: marker k is empty
  uint64_t stretch_ = ~uint64_t{0};          // the reader's stretch the anchors belong to
  size_t block_ = 0;                         // the block they cover
  uint64_t anchors_at_ = 0;
};

}  // namespace hubtally
