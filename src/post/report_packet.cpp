/*
 * Builds the bytes of a packet in memory: a header, each message in the order given, then the
 * close. LocalPostTime supplies the local time a caller can pass in as the packet's time, so
 * ReportPacket itself reads no clock.
 */
#include "post/report_packet.h"

#include <algorithm>

#include "base/number.h"

namespace hubtally {
namespace {

// A part of the version text ("2.0.0.0") as a revision byte.
uint8_t RevisionByte(std::string_view text) {
  // Clamped before the cast, so 256 becomes 255 instead of wrapping round to 0.
  return static_cast<uint8_t>(std::clamp(ReadWholeNumber(text), 0, 255));
}

}  // namespace

PostTime LocalPostTime(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  PostTime time;
  // tm_year counts from 1900 and tm_mon from 0.
  time.local = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     local.tm_sec};
  // tm_gmtoff is in seconds east of UTC: -18000 gives -300 minutes.
  time.utc_offset_minutes = static_cast<int>(local.tm_gmtoff / 60);
  return time;
}

std::string ReportPacket(const EchoPoster& poster, std::string_view password,
                         const std::vector<EchoMessage>& messages, const PacketTime& time) {
  PacketHeader header{poster.address, poster.address, time, password};
  std::string_view version = poster.program_version;
  header.revision_major = RevisionByte(version);
  size_t dot = version.find('.');
  // A version without a dot, such as "7", leaves the minor revision at the header's default.
  if (dot != std::string_view::npos) header.revision_minor = RevisionByte(version.substr(dot + 1));

  std::string packet;
  AppendPacketHeader(packet, header);
  for (const EchoMessage& message : messages) {
    AppendPackedMessage(packet, {poster.address, poster.address, time, poster.to, poster.from,
                                 message.subject, message.text});
  }
  AppendPacketEnd(packet);
  return packet;
}

}  // namespace hubtally
