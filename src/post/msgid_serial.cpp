#include "post/msgid_serial.h"

#include <algorithm>

#include "base/atomic_file.h"
#include "base/whole_file.h"

namespace hubtally {
namespace {

constexpr size_t kDigits = 8;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<uint32_t> ParseSerialFile(std::string_view text) {
  if (text.size() == kDigits + 1 && text.back() == '\n') text.remove_suffix(1);
  if (text.size() != kDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

std::string SerialText(uint32_t serial) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string text(kDigits, '0');
  for (size_t i = kDigits; i-- > 0; serial >>= 4) text[i] = kHex[serial & 0xF];
  return text;
}

uint32_t NextSerial(std::optional<uint32_t> last_used, std::time_t now) {
  auto clock = static_cast<uint32_t>(now > 0 ? now : 0);
  return last_used ? std::max(*last_used + 1, clock) : clock;
}

int TakeSerials(const std::string& path, uint32_t count, std::time_t now, uint32_t& first) {
  std::string text;
  std::optional<uint32_t> last_used;
  if (ReadWholeFile(path, text) == 0) last_used = ParseSerialFile(text);
  uint32_t start = NextSerial(last_used, now);
  uint32_t last = start + (std::max<uint32_t>(count, 1) - 1);
  if (int error = WriteFileAtomically(path, SerialText(last) + "\n"); error != 0) return error;
  first = start;
  return 0;
}

}  // namespace hubtally
