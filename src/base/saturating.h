// Sums and differences of 64-bit counts that stop at the ends of the range
// instead of overflowing. Counts of one run never come near them; sums over
// a day history that was written by hand may, and then read as the largest
// (or smallest) value rather than as a wrong one.
#pragma once

#include <cstdint>
#include <limits>

namespace hubtally {

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

inline int64_t SaturatingSubtract(int64_t a, int64_t b) {
  int64_t difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace hubtally
