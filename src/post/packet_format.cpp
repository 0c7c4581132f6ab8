/*
 * Builds a packet by appending to one string that the caller carries through: the header first,
 * then each message, then the end. The fixed part of a header or message is laid out in a zeroed
 * array, with offsets counted from its own start, and appended whole; a message's four variable
 * fields follow it. Text values pass through FieldBytes, so that no NUL inside them can shift what
 * comes after.
 */
#include "post/packet_format.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace hubtally {
namespace {

// No product code of its own: the code kept for programs that have none.
constexpr uint8_t kProductCodeLow = 0xFE;
constexpr uint8_t kProductCodeHigh = 0x00;
constexpr uint16_t kCapabilityWord = 0x0001;

// Splits the value by arithmetic, so the bytes come out low first whatever the byte order of the
// machine.
void PutUint16LE(uint8_t* dst, uint16_t value) {
  dst[0] = static_cast<uint8_t>(value & 0xFF);
  dst[1] = static_cast<uint8_t>(value >> 8);
}

// A time part as its 16-bit field; parts outside the field read as 0.
uint16_t Field16(int value) {
  // A month of 0 arrives here as -1 and is written as 0, the same as January; 70000 also becomes 0
  // instead of being cut to its low 16 bits.
  return value >= 0 && value <= 0xFFFF ? static_cast<uint16_t>(value) : uint16_t{0};
}

// The field, then its NUL.
void AppendField(std::string& out, std::string_view value, size_t limit) {
  out.append(FieldBytes(value, limit));
  out.push_back('\0');
}

}  // namespace

std::string_view FieldBytes(std::string_view value, size_t limit) {
  // Without a NUL, find gives npos, the largest size_t, so the limit decides; when the limit is
  // npos too, the whole value is kept.
  return value.substr(0, std::min(value.find('\0'), limit));
}

void AppendPacketHeader(std::string& packet, const PacketHeader& header) {
  // The zeros matter: the baud rate, auxiliary net, product data and the password's padding are
  // never written below.
  std::array<uint8_t, kPacketHeaderSize> bytes{};
  const FidoAddress& from = header.origin;
  const FidoAddress& to = header.destination;
  PutUint16LE(&bytes[0], from.node);
  PutUint16LE(&bytes[2], to.node);
  PutUint16LE(&bytes[4], Field16(header.time.year));
  PutUint16LE(&bytes[6], Field16(header.time.month - 1));
  PutUint16LE(&bytes[8], Field16(header.time.day));
  PutUint16LE(&bytes[10], Field16(header.time.hour));
  PutUint16LE(&bytes[12], Field16(header.time.minute));
  PutUint16LE(&bytes[14], Field16(header.time.second));
  PutUint16LE(&bytes[18], 2);
  PutUint16LE(&bytes[20], from.net);
  PutUint16LE(&bytes[22], to.net);
  bytes[24] = kProductCodeLow;
  bytes[25] = header.revision_major;
  std::string_view password = FieldBytes(header.password, kPasswordLimit);
  // At most eight bytes, offsets 26 to 33, so the zone at 34 is not touched.
  for (size_t i = 0; i < password.size(); ++i) bytes[26 + i] = static_cast<uint8_t>(password[i]);
  PutUint16LE(&bytes[34], from.zone);
  PutUint16LE(&bytes[36], to.zone);
  // The swap turns 0x0001 into 0x0100, stored as the bytes 00 01; the unswapped word at 44 is
  // stored as 01 00.
  PutUint16LE(&bytes[40], static_cast<uint16_t>((kCapabilityWord << 8) | (kCapabilityWord >> 8)));
  bytes[42] = kProductCodeHigh;
  bytes[43] = header.revision_minor;
  PutUint16LE(&bytes[44], kCapabilityWord);
  PutUint16LE(&bytes[46], from.zone);
  PutUint16LE(&bytes[48], to.zone);
  PutUint16LE(&bytes[50], from.point);
  PutUint16LE(&bytes[52], to.point);
  packet.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void AppendPackedMessage(std::string& packet, const PackedMessage& message) {
  std::array<uint8_t, kPackedMessageFixedSize> bytes{};
  PutUint16LE(&bytes[0], 2);
  PutUint16LE(&bytes[2], message.origin.node);
  PutUint16LE(&bytes[4], message.destination.node);
  PutUint16LE(&bytes[6], message.origin.net);
  PutUint16LE(&bytes[8], message.destination.net);
  std::string date = MessageDateTime(message.time);
  // The 19 characters fill offsets 14 to 32, and the zero already at 33 is their NUL. A longer
  // date would run out of the array.
  for (size_t i = 0; i < date.size(); ++i) bytes[14 + i] = static_cast<uint8_t>(date[i]);
  packet.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  AppendField(packet, message.to, kToNameLimit);
  AppendField(packet, message.from, kFromNameLimit);
  AppendField(packet, message.subject, kSubjectLimit);
  AppendField(packet, message.text, std::string_view::npos);
}

void AppendPacketEnd(std::string& packet) { packet.append(2, '\0'); }

std::string MessageDateTime(const PacketTime& time) {
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Two digits whatever the value, so the text keeps its 19 characters.
  auto two = [](int value) { return ((value % 100) + 100) % 100; };
  const char* month = time.month >= 1 && time.month <= 12 ? kMonths[time.month - 1] : "???";
  std::array<char, 24> text{};
  std::snprintf(text.data(), text.size(), "%02d %s %02d  %02d:%02d:%02d", two(time.day), month,
                two(time.year), two(time.hour), two(time.minute), two(time.second));
  return text.data();
}

}  // namespace hubtally
