#include "report/exchange_sort.h"

#include <gtest/gtest.h>

#include <string>

namespace hubtally {
namespace {

TEST(ExchangeSortTest, EqualKeysComeOutInTheOrderThePassLeavesThem) {
  // P, Q, R with 5, 5, 7 under "most first" come out R, Q, P.
  std::vector<int> key = {5, 5, 7};
  std::vector<uint32_t> order = TableOrder(3);
  ExchangePass(order, [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 0}));
}

TEST(ExchangeSortTest, MatchesALiteralExchangeOfWholeEntries) {
  // A literal reading swaps entries in the table; the pass over entry numbers
  // must leave the same sequence for every input, ties included.
  std::vector<std::vector<int>> inputs = {
      {}, {1}, {3, 1, 2}, {1, 2, 3, 4, 5}, {5, 5, 5, 1, 1, 9, 9, 0}, {2, 7, 2, 7, 2, 7, 1}};
  uint32_t seed = 12345;
  for (int n = 0; n < 50; ++n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) {
      seed = seed * 1103515245u + 12345u;
      v.push_back(static_cast<int>((seed >> 16) % 4));
    }
    inputs.push_back(v);
  }
  for (const auto& input : inputs) {
    std::vector<std::pair<int, int>> table;  // key, original place
    for (size_t k = 0; k < input.size(); ++k) table.emplace_back(input[k], static_cast<int>(k));
    for (size_t i = 0; i < table.size(); ++i) {
      for (size_t j = i + 1; j < table.size(); ++j) {
        if (table[i].first < table[j].first) std::swap(table[i], table[j]);
      }
    }
    std::vector<uint32_t> order = TableOrder(input.size());
    ExchangePass(order, [&](uint32_t a, uint32_t b) { return input[a] < input[b]; });
    for (size_t k = 0; k < table.size(); ++k) {
      EXPECT_EQ(order[k], static_cast<uint32_t>(table[k].second));
    }
  }
}

}  // namespace
}  // namespace hubtally
