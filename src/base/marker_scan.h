// A marker looked for ahead of the lines a LineReader serves. Each search
// runs from a line to the next occurrence anywhere in the buffer, and the
// answer is kept for the lines up to that occurrence, so a stretch of lines
// without the marker costs one search, not one per line. An occurrence never
// spans two lines: markers hold no CR or LF, and every served line ends at
// one (or at the end of the file). The answers are FindMarker's over the
// line itself.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/line_reader.h"
#include "base/text_field.h"

namespace hubtally {

class MarkerScan {
 public:
  explicit constexpr MarkerScan(std::string_view marker) : marker_(marker) {}

  // Where the marker first occurs in `line` at or after `from`, or npos.
  // `line` must be the line `reader` served last.
  size_t Find(const LineReader& reader, std::string_view line, size_t from = 0) {
    std::string_view buffered = reader.Buffered();
    size_t line_at = static_cast<size_t>(line.data() - buffered.data());
    size_t at = line_at + from;
    if (stretch_ != reader.stretch() || at < searched_ || at > hit_) {
      stretch_ = reader.stretch();
      searched_ = at;
      size_t found = FindMarker(buffered.substr(at), marker_);
      hit_ = found == std::string_view::npos ? buffered.size() : at + found;
    }
    return hit_ + marker_.size() <= line_at + line.size() ? hit_ - line_at : std::string_view::npos;
  }

  bool In(const LineReader& reader, std::string_view line) {
    return Find(reader, line) != std::string_view::npos;
  }

  // After a search: where in the reader's buffer the next occurrence starts,
  // or the buffer's size when there is none.
  size_t next() const { return hit_; }

 private:
  std::string_view marker_;
  uint64_t stretch_ = ~uint64_t{0};  // the reader's stretch the answer belongs to
  size_t searched_ = 0;              // the answer holds for searches from here...
  size_t hit_ = 0;                   // ...up to here: the next occurrence, or the end
};

// Several markers looked for in the same lines, most of which hold none of
// them: once the nearest occurrence ahead of any of them is known, a line
// that ends before it costs one comparison instead of a search for each.
// The answers are each marker's own MarkerScan's.
template <size_t N>
class MarkerScans {
 public:
  explicit constexpr MarkerScans(const std::array<std::string_view, N>& markers)
      : scans_(Scans(markers, std::make_index_sequence<N>())) {}

  // Bit k set: `line`, the line `reader` served last, holds marker k.
  uint32_t In(const LineReader& reader, std::string_view line) {
    static_assert(N <= 32);
    const size_t line_at = static_cast<size_t>(line.data() - reader.Buffered().data());
    const size_t line_end = line_at + line.size();
    if (stretch_ == reader.stretch() && line_at >= from_ && line_end <= quiet_until_) return 0;
    uint32_t held = 0;
    size_t nearest = reader.Buffered().size();
    for (size_t k = 0; k < N; ++k) {
      if (scans_[k].In(reader, line)) held |= uint32_t{1} << k;
      nearest = std::min(nearest, scans_[k].next());
    }
    stretch_ = reader.stretch();
    from_ = line_at;
    quiet_until_ = nearest;
    return held;
  }

 private:
  template <size_t... K>
  static constexpr std::array<MarkerScan, N> Scans(const std::array<std::string_view, N>& markers,
                                                   std::index_sequence<K...>) {
    return {MarkerScan(markers[K])...};
  }

  std::array<MarkerScan, N> scans_;
  uint64_t stretch_ = ~uint64_t{0};  // the reader's stretch the quiet stretch belongs to
  size_t from_ = 0;                  // lines from here...
  size_t quiet_until_ = 0;           // ...that end by here hold none of the markers
};

}  // namespace hubtally
