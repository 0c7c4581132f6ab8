// The two lookups that give a piece of traffic a network name from the
// board's own configured addresses.
#pragma once

#include <string>
#include <string_view>

#include "control/run.h"

namespace hubtally {

// Sets TEMPDOMAIN to the domain of the last configured address whose
// zone:net/node text equals TEMP; leaves it as it was when none does.
const std::string& FINDDOMAIN(Run& run, std::string_view TEMP);

// The network of a node address by its zone: the domain of the last
// configured address of that zone, "fidonet" for zones 1 to 4 (once any
// address is configured), else `current` unchanged. Updates `current`.
const std::string& FINDDOMAINZONE(const Run& run, std::string_view TEMP, std::string& current);

}  // namespace hubtally
