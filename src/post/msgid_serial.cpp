/*
 * Turns the posting state into its line of text and back, and draws serials from it. A parse gives
 * either everything the text holds or an empty state, so a caller never gets the serial of a line
 * whose day is damaged. ReadMsgidState makes no difference between a file it cannot read and one
 * it cannot parse.
 */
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

// The serial written as 8 hex digits, or nothing.
std::optional<uint32_t> ParseSerial(std::string_view text) {
  if (text.size() != kDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

MsgidState ParseMsgidState(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  // A short text gives a short piece, which ParseSerial refuses by its length; past the size test
  // below, text[kDigits] therefore exists.
  std::optional<uint32_t> serial = ParseSerial(text.substr(0, kDigits));
  if (!serial) return {};
  if (text.size() == kDigits) return {serial, std::nullopt};
  std::optional<CalendarDay> day;
  if (text[kDigits] == ' ') day = CalendarDay::FromText(text.substr(kDigits + 1));
  if (!day) return {};
  return {serial, day};
}

std::string MsgidStateText(uint32_t last_serial, std::optional<CalendarDay> posted_day) {
  // Built by appending: g++ 12 warns falsely (-Wrestrict) of " " + a string.
  std::string text = SerialText(last_serial);
  if (posted_day) {
    text += ' ';
    text += posted_day->Text();
  }
  text += '\n';
  return text;
}

MsgidState ReadMsgidState(const std::string& path) {
  std::string text;
  if (ReadWholeFile(path, text) != 0) return {};
  return ParseMsgidState(text);
}

int WriteMsgidState(const std::string& path, uint32_t last_serial,
                    std::optional<CalendarDay> posted_day) {
  return WriteFileAtomically(path, MsgidStateText(last_serial, posted_day));
}

std::string SerialText(uint32_t serial) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string text(kDigits, '0');
  // Fills from the last digit back, so the leading places keep their zeros: 0xB becomes
  // "0000000b".
  for (size_t i = kDigits; i-- > 0; serial >>= 4) text[i] = kHex[serial & 0xF];
  return text;
}

uint32_t NextSerial(std::optional<uint32_t> last_used, std::time_t now) {
  auto clock = static_cast<uint32_t>(now > 0 ? now : 0);
  // The addition wraps before the comparison: after 0xffffffff it gives 0, and the clock wins.
  return last_used ? std::max(*last_used + 1, clock) : clock;
}

}  // namespace hubtally
