// The serial numbers of the MSGID lines. Tossers drop a message whose MSGID
// they have seen before, so no two messages of the board may share one, in
// one run or across runs. Each serial is 32 bits; the next one is the
// larger of "one past the last used" and the current time in seconds since
// 1970, and the last one used is kept in a small state file in the run
// directory:
//
//   8 lower-case hex digits, then a line feed      ("65a1b2c3\n")
//
// The file is rewritten whole (written aside and renamed) before the packet
// that uses the serials is written. A missing or unreadable file only loses
// the first rule: the serials start again from the clock, which is past
// every serial used before unless earlier runs drew more serials than
// seconds went by.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace hubtally {

// The file's last serial, or nothing when the text is not 8 hex digits and
// an optional line feed.
std::optional<uint32_t> ParseSerialFile(std::string_view text);

// A serial as MSGID lines, packet names and the file write it: 8 lower-case
// hex digits.
std::string SerialText(uint32_t serial);

// The first serial of the next run of serials (arithmetic modulo 2^32).
uint32_t NextSerial(std::optional<uint32_t> last_used, std::time_t now);

// Takes `count` serials (count >= 1) from the file `path` and records the
// last of them there. Returns 0 and sets `first`, or the error number of
// writing the file (nothing is then recorded and no serial may be used).
int TakeSerials(const std::string& path, uint32_t count, std::time_t now, uint32_t& first);

}  // namespace hubtally
