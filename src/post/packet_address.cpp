#include "post/packet_address.h"

#include <algorithm>
#include <cstdint>

namespace hubtally {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDomainCharacter(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
         c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The number of 16 bits that `text` begins with, taken off its front; nothing
// when it begins with no digit or the number does not fit.
std::optional<uint16_t> TakeNumber(std::string_view& text) {
  uint32_t value = 0;
  size_t digits = 0;
  for (; digits < text.size() && IsDigit(text[digits]); ++digits) {
    value = value * 10 + static_cast<uint32_t>(text[digits] - '0');
    if (value > 0xFFFF) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(digits);
  return static_cast<uint16_t>(value);
}

// Whether `text` begins with `c`, which is then taken off.
bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<FidoAddress> ReadPacketAddress(std::string_view value) {
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);

  std::optional<uint16_t> zone = TakeNumber(value);
  if (!zone || *zone == 0 || !Take(value, ':')) return std::nullopt;
  std::optional<uint16_t> net = TakeNumber(value);
  if (!net || !Take(value, '/')) return std::nullopt;
  std::optional<uint16_t> node = TakeNumber(value);
  if (!node) return std::nullopt;
  FidoAddress address{*zone, *net, *node, 0};
  if (Take(value, '.')) {
    std::optional<uint16_t> point = TakeNumber(value);
    if (!point) return std::nullopt;
    address.point = *point;
  }
  if (Take(value, '@')) {
    if (value.empty() || !std::all_of(value.begin(), value.end(), IsDomainCharacter)) {
      return std::nullopt;
    }
    value = {};
  }
  if (!value.empty()) return std::nullopt;
  return address;
}

}  // namespace hubtally
