// Deterministic randomness for the board generator: the same seed gives the
// same board on every machine, so a figure can be reproduced from the seed
// and the size alone (the standard distributions differ between libraries).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace boardgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  uint64_t Next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= result < n (n > 0).
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * uint64_t{n}) >> 32); }
  // lo <= result <= hi.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Below(static_cast<uint32_t>(hi - lo + 1)));
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  bool Chance(double p) { return Unit() < p; }
  // A size spread over orders of magnitude: e^uniform(log lo, log hi).
  int64_t LogUniform(double lo, double hi) {
    return static_cast<int64_t>(std::exp(std::log(lo) + Unit() * (std::log(hi) - std::log(lo))));
  }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[Below(static_cast<uint32_t>(v.size()))];
  }

 private:
  uint64_t state_;
};

// Draws indexes 0..n-1 with weight 1/(k+1)^s: a few busy, many quiet.
class Zipf {
 public:
  Zipf() = default;
  Zipf(size_t n, double s) {
    double sum = 0;
    for (size_t k = 0; k < n; ++k) {
      sum += 1.0 / std::pow(static_cast<double>(k + 1), s);
      cumulative_.push_back(sum);
    }
  }
  size_t Draw(Rng& rng) const {
    double x = rng.Unit() * cumulative_.back();
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), x);
    return std::min(static_cast<size_t>(it - cumulative_.begin()), cumulative_.size() - 1);
  }

 private:
  std::vector<double> cumulative_;
};

}  // namespace boardgen
