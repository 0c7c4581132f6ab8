// The echomail messages that carry the run's reports: one per report, or
// several "(part n/m)" for a report longer than 15 KB, split between lines.
// Each text is laid out as tossers and readers expect of echomail:
//
//   AREA:<echo>                           which echo it goes into
//   ^AMSGID: <address> <8 hex digits>     unique per message, across runs too
//   ^AFMPT <point>                        only when the board is a point
//   ^APID: hubtally <version>             the program that wrote it
//   ^ATZUTC: <[-]hhmm>                    the local zone's offset from UTC
//   ^ACHRS: CP437 2 | UTF-8 4             the character set of the report bytes
//   <the report's lines>                  each ended by CR
//   --- hubtally <version>                the tear line
//    * Origin: <board name> (<address>)   at most 79 characters
//   SEEN-BY: <net>/<node>                 the board's own address; a point
//   ^APATH: <net>/<node>                  writes neither line
//
// (^A is the byte 0x01 that opens a kludge line; every line ends with CR;
// the address is zone:net/node, and .point for a point.) The report's bytes
// pass through as they are, but for the control bytes other than the tab:
// each shows as "?". Three of them a tosser reads as structure (a NUL would
// end the message, a CR start a new line, a 0x01 a kludge line), the others
// a reader's terminal obeys (an escape byte starts a sequence that can clear
// the screen). A line that begins with "SEEN-BY:" would be taken for a
// SEEN-BY line, so it gets one space in front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "post/packet_format.h"

namespace hubtally {

// A report longer than this many bytes goes out in several messages.
inline constexpr size_t kMessageTextLimit = size_t{15} * 1024;

enum class Charset { kCp437, kUtf8 };

// Where and as whom the reports are posted; fixed for the run.
struct EchoPoster {
  std::string echo;        // the echo's tag
  FidoAddress address;     // the board's own: origin and destination
  std::string board_name;  // for the origin line
  std::string from;        // the sender's name
  std::string to;          // the addressee's name
  Charset charset = Charset::kCp437;
  std::string program_version;  // "2.0.0.0", for the PID and tear lines
};

// A report written in this run: the name and date its subject shows, and
// its text as read back from its file.
struct ReportToPost {
  std::string name;  // "Echomail report"
  std::string date;  // from the report's heading; may be empty
  std::string text;
};

struct EchoMessage {
  std::string subject;
  std::string text;
};

// `text` cut into pieces of at most `limit` bytes, each ending after a line
// feed where one falls within the limit (a line longer than the limit is cut
// at the limit). One piece, possibly empty, when the text fits.
std::vector<std::string_view> SplitAtLines(std::string_view text, size_t limit = kMessageTextLimit);

// "<name>, <date>", or the name alone without a date, then " (part n/m)"
// when the report takes several messages; cut to the subject's 71 bytes at
// the end of the date, so the part number always shows. The date comes from
// a log: bytes other than printable ASCII show as "?".
std::string SubjectOf(std::string_view name, std::string_view date, size_t part, size_t parts);

// zone:net/node, and ".point" when there is one.
std::string AddressText(const FidoAddress& address);

// The offset from UTC as TZUTC writes it: "-0500", "0100", "0530".
std::string UtcOffsetText(int minutes);

// The whole text of one message holding `part` of a report.
std::string MessageText(const EchoPoster& poster, std::string_view part, uint32_t serial,
                        int utc_offset_minutes);

// The messages of the run's reports, in order; the first takes the MSGID
// serial `first_serial`, each next one the next number.
std::vector<EchoMessage> EchoMessages(const EchoPoster& poster,
                                      const std::vector<ReportToPost>& reports,
                                      uint32_t first_serial, int utc_offset_minutes);

// How many messages EchoMessages makes of `reports`.
size_t MessageCount(const std::vector<ReportToPost>& reports);

}  // namespace hubtally
