// qvx.ini reading over arbitrary bytes, then the two address lookups over
// what was read and over pieces of the input.
#include <string>

#include "app/settings.h"
#include "base/own_addresses.h"
#include "support/scratch.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = Bytes(data, size);
  Scratch& scratch = Scratch::Fresh();
  Require(scratch.Write(CONFIGFILE, bytes), "cannot write qvx.ini");
  hubtally::Run run;
  READCONFIGFILE(run);

  for (const NETADDRESSRECORD& a : run.NETADDRESS) {
    Require(a.DOMAIN.size() <= 8, "a domain longer than 8");
    Require(a.address_text ==
                std::to_string(a.ZONE) + ":" + std::to_string(a.NET) + "/" + std::to_string(a.NODE),
            "address text does not match the numbers");
    run.TEMPDOMAIN = "not a domain";  // longer than any domain
    FINDDOMAIN(run, a.address_text);
    Require(run.TEMPDOMAIN.size() <= 8, "a configured address has no network");
    std::string network;
    FINDDOMAINZONE(run, a.address_text, network);
    Require(network.size() <= 8, "a zone's network longer than 8");
  }
  // The lookups and the address parser over the raw bytes.
  std::string network;
  FINDDOMAIN(run, bytes);
  FINDDOMAINZONE(run, bytes, network);
  NETADDRESSRECORD parsed = ParseNetAddress(bytes);
  Require(parsed.DOMAIN.size() <= 8, "a parsed domain longer than 8");
  return 0;
}
