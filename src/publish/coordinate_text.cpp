#include "publish/coordinate_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace hubtally {
namespace {

// Below this size the tenths of a value fit an int64_t and every half of a
// tenth is a double of its own, so the rounding below is exact.
constexpr double kLargestFast = 1e12;

void AppendByToChars(std::string& out, double value) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  std::string_view written(text, static_cast<size_t>(end - text));
  if (written.ends_with(".0")) written.remove_suffix(2);
  out.append(written);
}

}  // namespace

void AppendCoordinate(std::string& out, double value) {
  if (!(std::fabs(value) < kLargestFast)) {
    AppendByToChars(out, value);  // NaN and infinities too
    return;
  }
  // The size is rounded, and the sign written before it, as std::to_chars
  // does. size * 10 == scaled + rest exactly: the product rounded, and what
  // the rounding took away; scaled less its whole part is exact too.
  const double size = std::fabs(value);
  const double scaled = size * 10;
  const double rest = std::fma(size, 10, -scaled);
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  auto tenths = static_cast<uint64_t>(whole);
  // Only a product that rounded to a half can be rounded the wrong way by
  // looking at `scaled` alone: then `rest` says on which side the size is.
  const bool up = fraction > 0.5 ||
                  (fraction == 0.5 && (rest > 0 || (rest == 0 && (tenths & 1) != 0)));
  if (up) ++tenths;

  char text[24];
  char* end = text + sizeof text;
  char* at = end;
  if (const uint64_t decimal = tenths % 10; decimal != 0) {
    *--at = static_cast<char>('0' + decimal);
    *--at = '.';
  }
  uint64_t units = tenths / 10;
  do {
    *--at = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  // A value below zero keeps its sign even when it rounds to 0 ("-0").
  if (std::signbit(value)) *--at = '-';
  out.append(at, static_cast<size_t>(end - at));
}

}  // namespace hubtally
