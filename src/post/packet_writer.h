// A packet put into the directory a tosser imports from. The tosser takes
// every "*.pkt" file it finds there, so the packet is written under a
// hidden temporary name, flushed and then renamed to a name of 8 hex digits
// and ".pkt" that no file there has: a tosser never sees half a packet, and
// a packet already waiting there is never replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hubtally {

// How many names are tried, one after another, before the write gives up.
inline constexpr uint32_t kPacketNameTries = 256;

// "0065a1b2.pkt" for 0x0065a1b2.
std::string PacketName(uint32_t number);

struct WrittenPacket {
  int error = 0;     // 0, or the error number of the last step that failed
  std::string path;  // the packet's path (`dir` and its name) when written
};

// Writes `packet` into the directory `dir` under the name of `number`, or,
// when that name is taken, of the next number that is free. `dir` may end
// with "/" or not; an empty `dir` is the working directory.
WrittenPacket WritePacket(std::string_view dir, std::string_view packet, uint32_t number);

}  // namespace hubtally
