// Text fields of host-log lines and settings: markers found in a line, and
// fields cut as "the text after the first occurrence of a marker, up to the
// next byte of an end set". Lines are bytes: every byte value passes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace hubtally {

// The `N` bytes at `p` as one unsigned number, read in place.
template <class Word>
inline Word LoadWord(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether the `n` bytes at `a` and `b` are the same. Markers are short, and
// most places a search checks are not the marker: the bytes are compared a
// word at a time in place, where a call of memcmp would cost more than the
// comparison. The last word of a length that is no multiple of a word
// overlaps the one before it.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (LoadWord<uint64_t>(a + i) != LoadWord<uint64_t>(b + i)) return false;
    }
    return LoadWord<uint64_t>(a + n - 8) == LoadWord<uint64_t>(b + n - 8);
  }
  if (n >= 4) {
    return LoadWord<uint32_t>(a) == LoadWord<uint32_t>(b) &&
           LoadWord<uint32_t>(a + n - 4) == LoadWord<uint32_t>(b + n - 4);
  }
  if (n >= 2) {
    return LoadWord<uint16_t>(a) == LoadWord<uint16_t>(b) &&
           LoadWord<uint16_t>(a + n - 2) == LoadWord<uint16_t>(b + n - 2);
  }
  return n == 0 || *a == *b;
}

// The first occurrence of `marker` in `text`, or npos: text.find(marker).
// Most markers begin with a space, and a search led by their first byte
// stops at every space of a line; this one looks for the first byte that is
// not a space and checks the whole marker around each one it meets.
inline size_t FindMarker(std::string_view text, std::string_view marker) {
  size_t anchor = 0;
  while (anchor < marker.size() && marker[anchor] == ' ') ++anchor;
  if (anchor == marker.size() || text.size() < marker.size()) return text.find(marker);
  const char* from = text.data() + anchor;
  const char* last = text.data() + (text.size() - marker.size()) + anchor;  // last place it can be
  while (from <= last) {
    const void* hit = std::memchr(from, marker[anchor], static_cast<size_t>(last - from) + 1);
    if (!hit) return std::string_view::npos;
    const char* start = static_cast<const char*>(hit) - anchor;
    if (SameBytes(start, marker.data(), marker.size())) {
      return static_cast<size_t>(start - text.data());
    }
    from = static_cast<const char*>(hit) + 1;
  }
  return std::string_view::npos;
}

inline bool Holds(std::string_view line, std::string_view marker) {
  return FindMarker(line, marker) != std::string_view::npos;
}

inline bool BeginsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The first byte of `set` in `text` at or after `from`, or npos:
// text.find_first_of(set, from), which libstdc++ answers by searching `set`
// once per byte of the text; a one-byte set is one memchr here.
inline size_t FindAny(std::string_view text, std::string_view set, size_t from = 0) {
  if (set.size() == 1) return text.find(set[0], from);
  for (size_t at = from; at < text.size(); ++at) {
    for (char c : set) {
      if (text[at] == c) return at;
    }
  }
  return std::string_view::npos;
}

// The first byte at or after `from` that is not in `set`, or npos:
// text.find_first_not_of(set, from).
inline size_t SkipAny(std::string_view text, std::string_view set, size_t from = 0) {
  for (size_t at = from; at < text.size(); ++at) {
    bool in_set = false;
    for (char c : set) in_set |= text[at] == c;
    if (!in_set) return at;
  }
  return std::string_view::npos;
}

// From the start of `text` up to, not including, the first byte of `ends`
// (the whole text when none occurs).
inline std::string_view UpTo(std::string_view text, std::string_view ends) {
  return text.substr(0, FindAny(text, ends));
}

// The field after the first `marker` in `line`, up to the next byte of
// `ends`. `found` tells whether the marker occurred; when it did not, the
// field is empty.
inline std::string_view FieldAfter(std::string_view line, std::string_view marker,
                                   std::string_view ends, bool* found = nullptr) {
  size_t at = FindMarker(line, marker);
  if (found) *found = at != std::string_view::npos;
  if (at == std::string_view::npos) return {};
  return UpTo(line.substr(at + marker.size()), ends);
}

// The node collectors' cut: as FieldAfter, but a line without the marker has
// its field start at the character whose 1-based position is the marker's
// length (the first character for a one-character marker).
inline std::string_view NodeLogField(std::string_view line, std::string_view marker,
                                     std::string_view ends) {
  size_t at = FindMarker(line, marker);
  size_t start = at != std::string_view::npos ? at + marker.size() : marker.size() - 1;
  if (start > line.size()) return {};
  return UpTo(line.substr(start), ends);
}

// ASCII letters a to z to upper case; every other byte, those above 127
// included, unchanged. `out` is reused, so a search key costs no allocation.
// The eight bytes of `word` with a to z upper-cased, every other byte as it
// is: a byte's high bit marks where its low seven bits reach 'a' and do not
// pass 'z' while its own high bit is clear, and that mark, moved to the
// 0x20 bit, flips the case.
inline uint64_t UpperAsciiWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  const uint64_t low_bits = word & ~kHighBits;
  const uint64_t from_a = low_bits + (0x80 - 'a') * kOnes;
  const uint64_t past_z = low_bits + (0x80 - 'z' - 1) * kOnes;
  const uint64_t lower = from_a & ~past_z & ~word & kHighBits;
  return word ^ (lower >> 2);
}

// `text` with a to z upper-cased into `out`, eight bytes at a time.
inline void ToUpperAsciiInto(std::string_view text, std::string& out) {
  out.resize(text.size());
  const size_t n = text.size();
  size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    const uint64_t word = UpperAsciiWord(LoadWord<uint64_t>(text.data() + at));
    std::memcpy(out.data() + at, &word, 8);
  }
  for (; at < n; ++at) {
    const char c = text[at];
    out[at] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

inline std::string ToUpperAscii(std::string_view text) {
  std::string out;
  ToUpperAsciiInto(text, out);
  return out;
}

}  // namespace hubtally
