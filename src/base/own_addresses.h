// The board's own network addresses, as the settings list them, and the two
// lookups that give a piece of traffic a network name from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hubtally {

// A network's name is kept to its first 8 characters wherever it is stored.
inline constexpr size_t kNetworkNameWidth = 8;

// One of the board's own addresses: zone:net/node@network.
struct OwnAddress {
  int32_t zone = 0;
  int32_t net = 0;
  int32_t node = 0;
  std::string network;  // at most 8 characters
  // The written forms the lookups compare against, made once when read.
  std::string address_text;  // zone ":" net "/" node
  std::string zone_text;     // zone
  std::string value;         // the value as the settings give it, for readings of their own
};

using OwnAddresses = std::vector<OwnAddress>;

// Parses a "NetAddress=" value, zone:net/node@network. Each number is read
// from after the first ":", "/" (or from the start without one); the network
// is the text after the first "@" up to a space, cut to 8 characters, and
// without an "@" the same cut of the whole value. Nothing is rejected.
OwnAddress ParseOwnAddress(std::string_view value);

// The network of the last own address whose zone:net/node text equals
// `address`; nothing when none does (the caller keeps the network it had).
std::optional<std::string_view> NetworkOfOwnAddress(const OwnAddresses& own,
                                                    std::string_view address);

// The network of a node address by its zone (the text before its first
// ":"): the network of the last own address of that zone, and "fidonet" for
// zones 1 to 4 once any own address is configured, whatever the addresses
// say; `current` when neither applies (with no own address at all, always).
std::string NetworkOfZone(const OwnAddresses& own, std::string_view address,
                          std::string_view current);

}  // namespace hubtally
