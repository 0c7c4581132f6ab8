/*
 * Turns a settings value into an OwnAddress and looks up network names in a list of them. Parsing
 * writes the numbers back as text and the lookups compare against that text, so a value "01:002/3"
 * matches the address "1:2/3". Both lookups walk the whole list, which lets a later entry override
 * an earlier one.
 */
#include "base/own_addresses.h"

#include "base/number.h"
#include "base/text_field.h"

namespace hubtally {
namespace {

// The text after the first `c`, or all of `text` when it holds none.
std::string_view AfterOrWhole(std::string_view text, char c) {
  size_t at = text.find(c);
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

}  // namespace

OwnAddress ParseOwnAddress(std::string_view value) {
  OwnAddress a;
  a.zone = ReadWholeNumber(value);
  // The number ends at the first non-digit, so the rest need not be cut off: "1/100@anynet" gives
  // 1.
  a.net = ReadWholeNumber(AfterOrWhole(value, ':'));
  a.node = ReadWholeNumber(AfterOrWhole(value, '/'));
  a.network = std::string(UpTo(AfterOrWhole(value, '@'), " ").substr(0, kNetworkNameWidth));
  a.zone_text = std::to_string(a.zone);
  a.address_text = a.zone_text + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  a.value = value;
  return a;
}

std::optional<std::string_view> NetworkOfOwnAddress(const OwnAddresses& own,
                                                    std::string_view address) {
  // Views the string inside `own`, so the result must not outlive that list or a change to it.
  std::optional<std::string_view> network;
  for (const OwnAddress& a : own) {
    if (a.address_text == address) network = a.network;
  }
  return network;
}

std::string NetworkOfZone(const OwnAddresses& own, std::string_view address,
                          std::string_view current) {
  std::string_view zone = address.substr(0, address.find(':'));
  bool fidonet_zone = zone == "1" || zone == "2" || zone == "3" || zone == "4";
  std::string network(current);
  for (const OwnAddress& a : own) {
    if (zone == a.zone_text) network = a.network;
    if (fidonet_zone) network = "fidonet";
  }
  return network;
}

}  // namespace hubtally
