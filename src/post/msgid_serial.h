// The serial numbers of the MSGID lines, and the day whose reports were
// posted. Tossers drop a message whose MSGID they have seen before, so no
// two messages of the board may share one, in one run or across runs. Each
// serial is 32 bits; the next one is the larger of "one past the last used"
// and the current time in seconds since 1970. A run posts the reports of
// its backup day, at most once: a later run for the same day posts nothing.
// Both are kept in a small state file in the run directory, one line:
//
//   8 lower-case hex digits, a space, the day posted, a line feed
//                                                   ("65a1b2c3 2026-12-14\n")
//
// A file written before the day was kept holds the serial alone
// ("65a1b2c3\n"), and reads as a serial and no day. The file is rewritten
// whole (written aside and renamed) before the packet that uses the serials
// is written. A missing or unreadable file loses both: the serials start
// again from the clock, which is past every serial used before unless
// earlier runs drew more serials than seconds went by, and the day is posted
// again.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar_day.h"

namespace hubtally {

// What the state file keeps; both empty when there is none.
struct MsgidState {
  std::optional<uint32_t> last_serial;
  std::optional<CalendarDay> posted_day;
};

// The state a file's text holds, or an empty state when the text is of
// neither form.
MsgidState ParseMsgidState(std::string_view text);

// The file's text: the serial, and the day when there is one.
std::string MsgidStateText(uint32_t last_serial, std::optional<CalendarDay> posted_day);

// The state kept in the file `path`; an empty state when it cannot be read.
MsgidState ReadMsgidState(const std::string& path);

// Rewrites the file `path` whole: 0, or the error number of the write (the
// file then stays as it was).
int WriteMsgidState(const std::string& path, uint32_t last_serial,
                    std::optional<CalendarDay> posted_day);

// A serial as MSGID lines, packet names and the file write it: 8 lower-case
// hex digits.
std::string SerialText(uint32_t serial);

// The first serial of the next run of serials (arithmetic modulo 2^32).
uint32_t NextSerial(std::optional<uint32_t> last_used, std::time_t now);

}  // namespace hubtally
