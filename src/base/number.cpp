#include "base/number.h"

namespace hubtally {
namespace {

// Reads bytes of `text`, passing over every `skip` byte as if it were not
// there (skip == 0 passes over nothing: NUL is an ordinary byte then).
int32_t ReadSkipping(std::string_view text, bool skip_commas) {
  size_t i = 0;
  auto at_skipped = [&] { return skip_commas && i < text.size() && text[i] == ','; };
  auto advance_past_skipped = [&] {
    while (at_skipped()) ++i;
  };
  advance_past_skipped();
  while (i < text.size() && text[i] == ' ') {
    ++i;
    advance_past_skipped();
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
    advance_past_skipped();
  }
  int64_t value = 0;
  bool any_digit = false;
  bool overflow = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    any_digit = true;
    if (!overflow) {
      value = value * 10 + (text[i] - '0');
      if (value > int64_t{2147483648}) overflow = true;
    }
    ++i;
    advance_past_skipped();
  }
  if (!any_digit || overflow) return 0;
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t ReadWholeNumber(std::string_view text) { return ReadSkipping(text, false); }

int32_t ReadGroupedNumber(std::string_view text) { return ReadSkipping(text, true); }

}  // namespace hubtally
