// Test helper: reads a mail packet back as a tosser would, from the layout
// alone: the 58-byte header, then packed messages (type 2, 14 bytes of
// numbers, a 20-byte date, four NUL-ended fields) up to two zero bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hubtally {

struct ReadMessage {
  uint16_t origin_node = 0, destination_node = 0, origin_net = 0, destination_net = 0;
  uint16_t attributes = 0, cost = 0;
  std::string date, to, from, subject, text;
};

struct ReadPacket {
  std::string header;  // the 58 header bytes
  std::vector<ReadMessage> messages;
  std::string problem;  // empty when the packet reads whole and closed
};

ReadPacket ParsePacket(const std::string& bytes);

// The 16-bit little-endian number at `offset`.
uint16_t Get16At(const std::string& bytes, size_t offset);

// A kludge or control line's value ("MSGID" gives "1:3641/12 65a1b2c3"),
// or empty when the text has no such line.
std::string KludgeValue(const std::string& text, const std::string& name);

// The report part of a message text: after the CHRS line, before the tear
// line, with each CR turned back into a line feed.
std::string ReportLines(const std::string& text);

}  // namespace hubtally
