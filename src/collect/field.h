// Field cutting: every collector takes a field as "the text after the first
// occurrence of a marker, up to the next byte of an end set".
#pragma once

#include <string_view>

namespace hubtally {

inline bool Holds(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos;
}

inline bool BeginsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// From the start of `text` up to, not including, the first byte of `ends`
// (the whole text when none occurs).
inline std::string_view UpTo(std::string_view text, std::string_view ends) {
  return text.substr(0, text.find_first_of(ends));
}

// The field after the first `marker` in `line`, up to the next byte of
// `ends`. `found` tells whether the marker occurred; when it did not, the
// field is empty.
inline std::string_view FieldAfter(std::string_view line, std::string_view marker,
                                   std::string_view ends, bool* found = nullptr) {
  size_t at = line.find(marker);
  if (found) *found = at != std::string_view::npos;
  if (at == std::string_view::npos) return {};
  return UpTo(line.substr(at + marker.size()), ends);
}

// The node collectors' cut: as FieldAfter, but a line without the marker has
// its field start at the character whose 1-based position is the marker's
// length (the first character for a one-character marker).
inline std::string_view NodeField(std::string_view line, std::string_view marker,
                                  std::string_view ends) {
  size_t at = line.find(marker);
  size_t start = at != std::string_view::npos ? at + marker.size() : marker.size() - 1;
  if (start > line.size()) return {};
  return UpTo(line.substr(start), ends);
}

}  // namespace hubtally
