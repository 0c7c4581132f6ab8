// The board's address as the packet and its messages carry it, read from
// the first NetAddress= value. The reports read that value loosely (each
// number from after its separator, see base/own_addresses.h), which suits a
// name lookup; a packet sent with a wrong origin claims another system's
// address, so posting reads it strictly:
//
//   zone:net/node[.point][@domain]
//
// Each number is a run of digits and nothing else: the zone 1 to 65535, the
// net, node and point 0 to 65535 (point 0 is the node itself). The domain,
// which no packet field carries, is letters, digits, ".", "-" and "_".
// Spaces and tabs around the whole value are no part of it.
#pragma once

#include <optional>
#include <string_view>

#include "post/packet_format.h"

namespace hubtally {

// The address `value` writes, or nothing when it is no address of that form.
std::optional<FidoAddress> ReadPacketAddress(std::string_view value);

}  // namespace hubtally
