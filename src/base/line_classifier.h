// The one line classifier: the markers of a log in, for every line a
// LineReader serves, a bitmask out (bit k: the line holds marker k). Every
// collector tells the kinds of its lines through it.
//
// Each 64-byte block of the reader's buffer is compared once with the
// markers' anchors (each marker's first byte that is not a space), in the
// reader's own pass that finds the line ends (LineReader::MarkBytes), and
// only the places so marked are checked for the markers: a line costs the
// blocks it spans, not a search per marker and another for every place that
// holds an anchor without its marker. The answers are those of a search of the
// line for each marker in turn (ClassifyBySearch), against which the tests
// hold it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/block_bytes.h"
#include "base/line_reader.h"
#include "base/text_field.h"

namespace hubtally {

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
  // The classifier of the lines `reader` serves, which it asks to mark its
  // anchors; a classifier serves one reader, and a reader one classifier.
  LineClassifier(const std::array<std::string_view, N>& markers, LineReader& reader) {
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
      if (anchored_by_[anchor] == 0) anchors_[anchor_count_++].byte = m.text[m.anchor];
      anchored_by_[anchor] |= uint32_t{1} << k;
      // The anchor is marked where the marker's next byte follows it.
      for (size_t a = 0; a < anchor_count_; ++a) {
        MarkedByte& marked = anchors_[a];
        if (marked.byte != m.text[m.anchor]) continue;
        if (m.anchor + 1 < m.text.size()) {
          marked.AddNext(m.text[m.anchor + 1]);
        } else {
          marked.any_next = true;
        }
      }
    }
    reader.MarkBytes(std::span(anchors_.data(), anchor_count_));
  }

  // Bit k set: `line`, the line `reader` served last, holds marker k (every
  // line holds an empty one). Each
  // occurrence of marker 0, when it is not empty, is also given to
  // `each(offset in the line)`, in order, overlapping ones included.
  template <class Each>
  uint32_t Classify(const LineReader& reader, std::string_view line, Each each) {
    const std::string_view buffered = reader.Buffered();
    const size_t line_at = static_cast<size_t>(line.data() - buffered.data());
    const size_t line_end = line_at + line.size();
    uint32_t held = everywhere_;
    // The marked places are taken in order, line after line, from where the
    // last line left them; a new stretch of the reader's buffer, or a line
    // before that place, starts over at the line's block.
    if (stretch_ != reader.stretch() || line_at < taken_to_ ||
        line_at / kMarkBlock != block_ / kMarkBlock) {
      stretch_ = reader.stretch();
      block_ = line_at / kMarkBlock * kMarkBlock;
      ahead_ = reader.MarkedAt(block_);
    }
    ahead_ &= ~uint64_t{0} << (line_at % kMarkBlock);
    for (;;) {
      while (ahead_ == 0) {
        if (block_ + kMarkBlock >= line_end) break;
        block_ += kMarkBlock;
        ahead_ = reader.MarkedAt(block_);
      }
      const size_t at = block_ + static_cast<size_t>(std::countr_zero(ahead_));
      if (ahead_ == 0 || at >= line_end) break;
      ahead_ &= ahead_ - 1;
      // A marked place in the line: the markers its byte anchors that lie
      // in the line around it.
      const unsigned char byte = static_cast<unsigned char>(buffered[at]);
      for (uint32_t ks = anchored_by_[byte] & ~(held & ~uint32_t{1}); ks != 0; ks &= ks - 1) {
        const size_t k = static_cast<size_t>(std::countr_zero(ks));
        const Marker& m = markers_[k];
        if (at < line_at + m.anchor || at - m.anchor + m.text.size() > line_end) continue;
        const size_t start = at - m.anchor;
        if (!SameBytes(buffered.data() + start, m.text.data(), m.text.size())) continue;
        if (!(held & (uint32_t{1} << k))) first_at_[k] = static_cast<uint32_t>(start - line_at);
        held |= uint32_t{1} << k;
        if (k == 0) each(start - line_at);
      }
    }
    taken_to_ = line_end;
    return held;
  }

  uint32_t Classify(const LineReader& reader, std::string_view line) {
    return Classify(reader, line, [](size_t) {});
  }

  // The text after the first occurrence of marker k in `line`, the line
  // classified last, which holds it: a field cut without a search.
  std::string_view After(std::string_view line, size_t k) const {
    return line.substr(first_at_[k] + markers_[k].text.size());
  }

 private:
  struct Marker {
    std::string_view text;
    size_t anchor = 0;  // its first byte that is not a space (its last when all are)
  };

  std::array<Marker, N> markers_{};
  std::array<uint32_t, 256> anchored_by_{};  // by byte: bit k, the byte anchors marker k
  std::array<MarkedByte, N> anchors_{};      // the bytes that anchor any...
  size_t anchor_count_ = 0;                  // ...this many, each once
  uint32_t everywhere_ = 0;                  // bit k: marker k is empty
  std::array<uint32_t, N> first_at_{};       // by marker held: its first place in the line
  // The reader's marked places not yet taken: those of the block at block_
  // in stretch_ from taken_to_ on.
  uint64_t stretch_ = ~uint64_t{0};
  size_t block_ = 0;
  uint64_t ahead_ = 0;
  size_t taken_to_ = 0;
};

}  // namespace hubtally
