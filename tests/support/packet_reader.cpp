/*
 * Reads a packet strictly from front to back, one offset moving over the bytes, and stops at the
 * first defect with `problem` set and the messages before it kept. The two text helpers then pick
 * control lines or the report body out of a message's text.
 */
#include "support/packet_reader.h"

#include <algorithm>

namespace hubtally {
namespace {

// The NUL-ended field at `at`, moving `at` past its NUL; false when the
// bytes end first or the field is longer than `limit`.
bool TakeField(const std::string& bytes, size_t& at, size_t limit, std::string& field) {
  // The limit leaves out the NUL: with 35, a field of 35 bytes passes and one of 36 fails. On
  // failure `at` and `field` stay unchanged.
  size_t nul = bytes.find('\0', at);
  if (nul == std::string::npos || nul - at > limit) return false;
  field = bytes.substr(at, nul - at);
  at = nul + 1;
  return true;
}

}  // namespace

// Both bytes must lie within `bytes`, which callers check first. The casts stop sign extension;
// bytes 34 12 (hex) give 0x1234.
uint16_t Get16At(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

ReadPacket ParsePacket(const std::string& bytes) {
  ReadPacket packet;
  if (bytes.size() < 58) {
    packet.problem = "shorter than a header";
    return packet;
  }
  packet.header = bytes.substr(0, 58);
  size_t at = 58;
  while (true) {
    if (at + 2 > bytes.size()) {
      packet.problem = "no close";
      return packet;
    }
    uint16_t type = Get16At(bytes, at);
    if (type == 0) break;
    // The fixed part is 34 bytes, 14 of numbers and 20 of date, so this one check covers the reads
    // up to the first field.
    if (type != 2 || at + 34 > bytes.size()) {
      packet.problem = "bad message at " + std::to_string(at);
      return packet;
    }
    ReadMessage m;
    m.origin_node = Get16At(bytes, at + 2);
    m.destination_node = Get16At(bytes, at + 4);
    m.origin_net = Get16At(bytes, at + 6);
    m.destination_net = Get16At(bytes, at + 8);
    m.attributes = Get16At(bytes, at + 10);
    m.cost = Get16At(bytes, at + 12);
    m.date = bytes.substr(at + 14, 20);
    at += 34;
    // The fields are read in packet order, since each call starts where the last one ended.
    if (!TakeField(bytes, at, 35, m.to) || !TakeField(bytes, at, 35, m.from) ||
        !TakeField(bytes, at, 71, m.subject) || !TakeField(bytes, at, std::string::npos, m.text)) {
      packet.problem = "bad field in message " + std::to_string(packet.messages.size() + 1);
      return packet;
    }
    packet.messages.push_back(m);
  }
  // The loop leaves `at` on the closing zeros, so the packet must end exactly two bytes on.
  if (at + 2 != bytes.size()) packet.problem = "bytes after the close";
  return packet;
}

std::string KludgeValue(const std::string& text, const std::string& name) {
  // The leading CR ties the match to a line's start, and the form with \x01 is tried first.
  for (const std::string& lead : {"\r\x01" + name + ": ", "\r" + name + ": "}) {
    size_t start = text.find(lead);
    if (start == std::string::npos) continue;
    start += lead.size();
    return text.substr(start, text.find('\r', start) - start);
  }
  return {};
}

std::string ReportLines(const std::string& text) {
  size_t chrs = text.find(
      "\x01"
      "CHRS: ");
  size_t from = text.find('\r', chrs) + 1;
  // The last tear line counts, so a similar line within the report doesn't cut it short. Adding 1
  // keeps the CR that ends the report's last line.
  size_t tear = text.rfind("\r--- ") + 1;
  std::string lines = text.substr(from, tear - from);
  std::replace(lines.begin(), lines.end(), '\r', '\n');
  return lines;
}

}  // namespace hubtally
