// The packet that posts a run's reports: addressed from and to the board's
// own address, stamped with the local time, holding the messages in order.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "post/echo_message.h"
#include "post/packet_format.h"

namespace hubtally {

// The moment of posting, as the packet and the TZUTC line give it.
struct PostTime {
  PacketTime local;
  int utc_offset_minutes = 0;  // east of UTC positive
};

PostTime LocalPostTime(std::time_t now);

// The header, one packed message each, the close.
std::string ReportPacket(const EchoPoster& poster, std::string_view password,
                         const std::vector<EchoMessage>& messages, const PacketTime& time);

}  // namespace hubtally
