// ECHOSTAT: the utility log's imports, exports and duplicates, counted per
// echo area into echocnt.dat.
#pragma once

#include "control/run.h"

namespace hubtally {

void ECHOSTAT(Run& run);

}  // namespace hubtally
