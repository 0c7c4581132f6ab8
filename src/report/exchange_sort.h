// The exchange pass every report sorts with: for i from the first entry to
// the last and, within that, for j from i + 1 to the last, entries i and j are
// exchanged when the rule holds for them as they stand. The pass is not
// stable, and the order it leaves equal entries in is what the reports show,
// so it is carried out exactly; it runs over an array of entry numbers, so an
// exchange moves two integers rather than two records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace hubtally {

// Entry numbers 0..n-1 in table order.
inline std::vector<uint32_t> TableOrder(std::size_t n) {
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  return order;
}

// `exchange(a, b)` says whether the entries numbered a (at place i) and b (at
// place j) are to be exchanged.
template <class Rule>
void ExchangePass(std::vector<uint32_t>& order, Rule exchange) {
  const std::size_t n = order.size();
  for (std::size_t i = 0; i < n; ++i) {
    uint32_t at_i = order[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      if (exchange(at_i, order[j])) std::swap(at_i, order[j]);
    }
    order[i] = at_i;
  }
}

}  // namespace hubtally
