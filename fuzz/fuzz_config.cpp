// qvx.ini reading over arbitrary bytes, then the two address lookups over
// what was read and over pieces of the input.
#include <optional>
#include <string>

#include "app/settings.h"
#include "base/own_addresses.h"
#include "support/scratch.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = Bytes(data, size);
  Scratch& scratch = Scratch::Fresh();
  Require(scratch.Write(kSettingsFile, bytes), "cannot write qvx.ini");
  const Settings settings = ReadSettings();
  const OwnAddresses& own = settings.own_addresses;

  for (const OwnAddress& a : own) {
    Require(a.network.size() <= kNetworkNameWidth, "a network name longer than 8");
    Require(a.address_text ==
                std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node),
            "address text does not match the numbers");
    std::optional<std::string_view> network = NetworkOfOwnAddress(own, a.address_text);
    Require(network.has_value(), "a configured address has no network");
    Require(network->size() <= kNetworkNameWidth, "an address's network longer than 8");
    Require(NetworkOfZone(own, a.address_text, "").size() <= kNetworkNameWidth,
            "a zone's network longer than 8");
  }
  // The lookups and the address parser over the raw bytes.
  NetworkOfOwnAddress(own, bytes);
  NetworkOfZone(own, bytes, "");
  OwnAddress parsed = ParseOwnAddress(bytes);
  Require(parsed.network.size() <= kNetworkNameWidth, "a parsed network longer than 8");
  return 0;
}
