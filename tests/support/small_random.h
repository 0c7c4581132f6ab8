// A small repeatable generator for tests that want varied data: the same seed
// gives the same numbers on every machine and in every run.
#pragma once

#include <cstdint>

namespace hubtally {

struct SmallRandom {
  uint32_t seed;

  // Moves to the next state and answers it, all 32 bits.
  uint32_t Step() { return seed = seed * 1664525u + 1013904223u; }

  // A number below `below`, from the middle bits of the next state.
  uint32_t operator()(uint32_t below) { return (Step() >> 8) % below; }
};

}  // namespace hubtally
