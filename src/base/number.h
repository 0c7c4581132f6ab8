// The one whole-number reader: every place that reads a text as a number
// (the D argument, configured addresses, sizes and counts, announced
// addresses, node sort keys) goes through it, so they all agree.
#pragma once

#include <cstdint>
#include <string_view>

namespace hubtally {

// Skips leading spaces (byte 0x20 only), takes an optional "+" or "-", then
// the longest run of digits. No digit at all, or a value outside the signed
// 32-bit range, reads as 0.
int32_t ReadWholeNumber(std::string_view text);

// The same reader over the text with every comma removed, so sizes and counts
// that the host writes with thousands separators ("1,234", "12,345,678")
// read as the numbers it meant.
int32_t ReadGroupedNumber(std::string_view text);

}  // namespace hubtally
