// A record's number in its tally file, counted from 0 at the file's start.
// Record 0 is a filler that is never read; the stores' records begin at 1.
#pragma once

#include <cstdint>

namespace hubtally {

using RecordIndex = int32_t;

}  // namespace hubtally
