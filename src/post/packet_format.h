// The mail packet every FidoNet tosser reads: a 58-byte header, the packed
// messages one after another, and two zero bytes that close the packet.
// Every integer is 16 bits, little-endian; names and texts are bytes ended
// by a NUL. The header is of type 2+: the type-2 layout with the capability
// word that says the zone and point fields of its second half are filled.
//
// Header, 58 bytes:
//   offset size
//    0     2   origin node
//    2     2   destination node
//    4     2   year (2026)
//    6     2   month, 0 for January
//    8     2   day of the month, 1 to 31
//   10     2   hour
//   12     2   minute
//   14     2   second
//   16     2   baud rate: 0
//   18     2   packet type: 2
//   20     2   origin net
//   22     2   destination net
//   24     1   product code, low byte
//   25     1   product revision, major
//   26     8   password, padded with NULs (none after eight characters)
//   34     2   origin zone
//   36     2   destination zone
//   38     2   auxiliary net: 0; a point's net is its boss's, at offset 20
//   40     2   capability word, its two bytes swapped: 0x0100
//   42     1   product code, high byte
//   43     1   product revision, minor
//   44     2   capability word: 0x0001, type 2+ understood
//   46     2   origin zone
//   48     2   destination zone
//   50     2   origin point (0 for a node)
//   52     2   destination point
//   54     4   product data: 0
//
// Packed message, 34 bytes and four NUL-ended fields (no point: a point's
// messages carry its boss's net and node, and the point in an FMPT line):
//    0     2   message type: 2
//    2     2   origin node
//    4     2   destination node
//    6     2   origin net
//    8     2   destination net
//   10     2   attributes: 0
//   12     2   cost: 0
//   14    20   date and time, "DD Mon YY  HH:MM:SS" and a NUL
//   34   ...   to-name (at most 35 bytes), from-name (35), subject (71),
//              text (any length), each ended by a NUL
//
// Close: 2 zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hubtally {

inline constexpr size_t kPacketHeaderSize = 58;
inline constexpr size_t kPackedMessageFixedSize = 34;

// The most bytes each field holds before its NUL.
inline constexpr size_t kToNameLimit = 35;
inline constexpr size_t kFromNameLimit = 35;
inline constexpr size_t kSubjectLimit = 71;
inline constexpr size_t kPasswordLimit = 8;

// A FidoNet address as a packet carries it, each part in 16 bits.
struct FidoAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
};

// A moment in local time, as the header and the message date carry it.
struct PacketTime {
  int year = 1970;
  int month = 1;  // 1 for January
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct PacketHeader {
  FidoAddress origin;
  FidoAddress destination;
  PacketTime time;
  std::string_view password;   // cut to 8 bytes
  uint8_t revision_major = 0;  // the writing program's version
  uint8_t revision_minor = 0;
};

struct PackedMessage {
  FidoAddress origin;
  FidoAddress destination;
  PacketTime time;
  std::string_view to;       // cut to 35 bytes
  std::string_view from;     // cut to 35 bytes
  std::string_view subject;  // cut to 71 bytes
  std::string_view text;     // whole
};

void AppendPacketHeader(std::string& packet, const PacketHeader& header);
void AppendPackedMessage(std::string& packet, const PackedMessage& message);
// The two zero bytes after the last message.
void AppendPacketEnd(std::string& packet);

// What a field keeps of `value`: the bytes before its first NUL (a NUL would
// end the field early and shift every field after it), at most `limit`.
std::string_view FieldBytes(std::string_view value, size_t limit);

// "DD Mon YY  HH:MM:SS": 19 characters, two spaces before the time.
std::string MessageDateTime(const PacketTime& time);

}  // namespace hubtally
