// The address-line parser over one arbitrary line: it ends, every address
// is taken from the line itself, and each consumes part of it.
#include <string_view>

#include "collect/address_list.h"
#include "support/scratch.h"

using namespace hubtally;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  AddressLine addresses(line);
  AnnouncedAddress a;
  size_t count = 0;
  while (addresses.Next(a)) {
    fuzz::Require(a.network.empty() || (a.network.data() >= line.data() &&
                                        a.network.data() + a.network.size() <= line.data() + size),
                  "a network outside the line");
    fuzz::Require(a.first == (count == 0), "only the first address is first");
    fuzz::Require(++count <= size, "more addresses than bytes");
  }
  return 0;
}
