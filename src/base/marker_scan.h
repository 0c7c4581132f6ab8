// A marker looked for ahead of the lines a LineReader serves. Each search
// runs from a line to the next occurrence anywhere in the buffer, and the
// answer is kept for the lines up to that occurrence, so a stretch of lines
// without the marker costs one search, not one per line. An occurrence never
// spans two lines: markers hold no CR or LF, and every served line ends at
// one (or at the end of the file, or where an over-long line is cut: an
// occurrence across the cut lies in no line). The answers are FindMarker's
// over the line itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

}  // namespace hubtally
