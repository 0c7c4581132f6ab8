// ECHOSTAT: the utility log's imports, exports and duplicates, counted per
// echo area into echocnt.dat.
#pragma once

#include <string_view>

#include "control/run.h"

namespace hubtally {

class EchoStore;

void ECHOSTAT(Run& run);

// The four line rules applied to one line (packet, import, export, duplicate).
void CountEchoLine(Run& run, EchoStore& store, std::string_view line);

}  // namespace hubtally
