// The exchange pass every report sorts with: for i from the first entry to
// the last and, within that, for j from i + 1 to the last, entries i and j are
// exchanged when the rule holds for them as they stand. The pass is not
// stable, and the order it leaves equal entries in is what the reports show,
// so its outcome is reproduced exactly; it runs over an array of entry
// numbers, so an exchange moves two integers rather than two records.
//
// ExchangePass carries the pass out literally: n(n-1)/2 comparisons, and as
// many exchanges on ascending input. RankedExchangePass computes the same
// outcome in O(n log n) for a rule that is a strict weak order, from what one
// step i of the pass does: the entries that are larger than everything before
// them, from place i on, each move to the next such place, and the first
// largest one lands at i. Hence the pass leaves the entries in descending
// rule order, and the entries equal to a key K come out in this order: take
// the entries of keys >= K in table order, put each entry of key K at the
// back of a queue and, for each entry of a larger key, move the queue's front
// to its back (exchange_sort.cpp works it out in O(n log n)).
#pragma once

#include <algorithm>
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

// Ranks of the entries 0..n-1 under `less`, a strict weak order: equal entries
// share a rank, and rank[a] < rank[b] exactly when less(a, b).
template <class Less>
std::vector<uint32_t> RankEntries(std::size_t n, Less less) {
  std::vector<uint32_t> by = TableOrder(n);
  std::sort(by.begin(), by.end(), less);
  std::vector<uint32_t> rank(n);
  uint32_t r = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && less(by[k - 1], by[k])) ++r;
    rank[by[k]] = r;
  }
  return rank;
}

// What ExchangePass leaves for the rule "rank[a] < rank[b]"; `order` holds
// the entry numbers 0..rank.size()-1 in some order.
void ExchangePassByRanks(std::vector<uint32_t>& order, const std::vector<uint32_t>& rank);

// The entries of `table` in the order `order` gives (entry numbers into it).
template <class Entry>
std::vector<Entry> Reordered(std::vector<Entry> table, const std::vector<uint32_t>& order) {
  std::vector<Entry> out;
  out.reserve(order.size());
  for (uint32_t k : order) out.push_back(std::move(table[k]));
  return out;
}

// What ExchangePass(order, exchange) leaves, when `exchange` is a strict weak
// order (never exchange(a, a); exchange(a, b) and exchange(b, c) give
// exchange(a, c); "neither way" is transitive too). `order` holds the entry
// numbers 0..n-1.
template <class Rule>
void RankedExchangePass(std::vector<uint32_t>& order, Rule exchange) {
  ExchangePassByRanks(order, RankEntries(order.size(), exchange));
}

}  // namespace hubtally
