#include "post/packet_writer.h"

#include <cerrno>

#include "base/atomic_file.h"
#include "base/file_system.h"
#include "post/msgid_serial.h"

namespace hubtally {

std::string PacketName(uint32_t number) { return SerialText(number) + ".pkt"; }

WrittenPacket WritePacket(std::string_view dir, std::string_view packet, uint32_t number) {
  std::string prefix(dir);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  WrittenPacket written;
  for (uint32_t i = 0; i < kPacketNameTries; ++i) {
    std::string path = prefix + PacketName(number + i);
    // A name seen taken is passed over without writing the packet aside
    // first; the write itself still refuses a name taken meanwhile.
    if (PathExists(path)) {
      written.error = EEXIST;
      continue;
    }
    written.error = WriteFileAtomically(path, packet, Existing::kKeep);
    if (written.error == 0) written.path = path;
    if (written.error != EEXIST) break;
  }
  return written;
}

}  // namespace hubtally
