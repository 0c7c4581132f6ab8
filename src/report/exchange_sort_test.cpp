#include "report/exchange_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/small_random.h"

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

// Tables of keys: ties, ascending and descending runs, random keys over small
// and large ranges, from a fixed seed.
std::vector<std::vector<int>> KeyTables() {
  std::vector<std::vector<int>> tables = {{},
                                          {4},
                                          {5, 5, 7},
                                          {1, 2, 3, 4, 5, 6},
                                          {6, 5, 4, 3, 2, 1},
                                          {3, 3, 3, 3},
                                          {1, 1, 2, 2, 1, 1, 2, 2},
                                          {0, 9, 0, 9, 0, 9, 5}};
  SmallRandom random{2024};
  auto next = [&](uint32_t below) { return static_cast<int>(random(below)); };
  for (int t = 0; t < 3000; ++t) {
    int n = next(60);
    int range = 1 + next(t % 3 == 0 ? 3 : (t % 3 == 1 ? 12 : 1000));
    std::vector<int> keys;
    for (int k = 0; k < n; ++k) keys.push_back(next(static_cast<uint32_t>(range)));
    if (t % 7 == 0) std::sort(keys.begin(), keys.end());
    if (t % 11 == 0) std::sort(keys.rbegin(), keys.rend());
    tables.push_back(keys);
  }
  return tables;
}

// A literal reading: whole entries (key, table place) exchanged in the table.
std::vector<uint32_t> LiteralOutcome(const std::vector<int>& keys, bool most_first) {
  std::vector<std::pair<int, uint32_t>> table;
  for (size_t k = 0; k < keys.size(); ++k) table.push_back({keys[k], static_cast<uint32_t>(k)});
  for (size_t i = 0; i < table.size(); ++i) {
    for (size_t j = i + 1; j < table.size(); ++j) {
      bool rule = most_first ? table[i].first < table[j].first : table[i].first > table[j].first;
      if (rule) std::swap(table[i], table[j]);
    }
  }
  std::vector<uint32_t> places;
  for (const auto& entry : table) places.push_back(entry.second);
  return places;
}

TEST(ExchangeSortTest, RankedPassLeavesWhatTheLiteralPassLeaves) {
  for (const std::vector<int>& keys : KeyTables()) {
    for (bool most_first : {true, false}) {
      std::vector<uint32_t> order = TableOrder(keys.size());
      RankedExchangePass(order, [&](uint32_t a, uint32_t b) {
        return most_first ? keys[a] < keys[b] : keys[a] > keys[b];
      });
      ASSERT_EQ(order, LiteralOutcome(keys, most_first)) << "table of " << keys.size();
    }
  }
}

TEST(ExchangeSortTest, RankedPassStartsFromTheOrderItIsGiven) {
  // A second pass works on what the first one left, not on table order.
  for (const std::vector<int>& keys : KeyTables()) {
    std::vector<uint32_t> order = TableOrder(keys.size());
    std::reverse(order.begin(), order.end());
    std::vector<uint32_t> literal = order;
    auto rule = [&](uint32_t a, uint32_t b) { return keys[a] % 4 < keys[b] % 4; };
    ExchangePass(literal, rule);
    RankedExchangePass(order, rule);
    ASSERT_EQ(order, literal);
  }
}

TEST(ExchangeSortTest, RankedPassOnAHundredThousandTiesAndAscendingKeys) {
  // Ascending input makes the literal pass exchange at nearly every
  // comparison. The keys come out most first; the order of equal keys is
  // checked against the literal pass on a table of the same shape.
  const size_t n = 100000;
  std::vector<int> keys(n);
  for (size_t k = 0; k < n; ++k) keys[k] = static_cast<int>(k / 1000);  // 100 keys, 1,000 each
  std::vector<uint32_t> order = TableOrder(n);
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  for (size_t k = 1; k < n; ++k) ASSERT_GE(keys[order[k - 1]], keys[order[k]]);
  std::vector<int> small(keys.begin(), keys.begin() + 3000);  // same shape, 3 keys
  std::vector<uint32_t> expected = LiteralOutcome(small, true);
  std::vector<uint32_t> got = TableOrder(small.size());
  RankedExchangePass(got, [&](uint32_t a, uint32_t b) { return small[a] < small[b]; });
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace hubtally
