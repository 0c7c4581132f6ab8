/*
 * Gives an address a network name by going through the configured addresses in order. Neither loop
 * stops at a match, so the last one decides.
 */
#include "control/netaddr.h"

namespace hubtally {

const std::string& FINDDOMAIN(Run& run, std::string_view TEMP) {
  for (const NETADDRESSRECORD& a : run.NETADDRESS) {
    if (a.address_text == TEMP) run.TEMPDOMAIN = a.DOMAIN;
  }
  return run.TEMPDOMAIN;
}

const std::string& FINDDOMAINZONE(const Run& run, std::string_view TEMP, std::string& current) {
  // Without a colon, find returns npos and the whole text is taken as the zone, so "1" is zone 1.
  std::string_view Y = TEMP.substr(0, TEMP.find(':'));
  bool fido_zone = Y == "1" || Y == "2" || Y == "3" || Y == "4";
  for (const NETADDRESSRECORD& a : run.NETADDRESS) {
    if (Y == a.zone_text) current = a.DOMAIN;
    // Coming second, this overrides a configured domain: 3:712/848@othernet still yields fidonet.
    if (fido_zone) current = "fidonet";
  }
  return current;
}

}  // namespace hubtally
