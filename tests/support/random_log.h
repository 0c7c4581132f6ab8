// Logs of random lines over a small alphabet, for the tests of the marker
// searches: the markers, their near misses and their pieces occur often;
// line ends of every kind; now and then a line longer than the reader's
// block, so that occurrences meet the buffer's edges.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "support/small_random.h"

namespace hubtally {

inline std::string RandomLog(uint32_t seed) {
  static const char* kPieces[] = {" BINKP ", "BINKP", " to ", "to", "Sending: ", "Send", "@",
                                  "x",       " ",     "  ",   "\n", "\r\n",      "\r",   "ADR "};
  SmallRandom random{seed};
  std::string text;
  while (text.size() < 600000) {
    uint32_t state = random.Step();
    if ((state >> 20) % 5000 == 0) text.append(300000, 'y');
    text += kPieces[(state >> 8) % std::size(kPieces)];
  }
  return text;
}

}  // namespace hubtally
