// NODESORT against a literal reading of the node summary's exchange sort:
// whole records exchanged in the table, on tables full of equal addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/number.h"
#include "report/node_report.h"
#include "support/small_random.h"

namespace hubtally {
namespace {

// Zone, net and node as the summary reads them: split at every ":" and "/".
std::vector<int32_t> Keys(const std::string& text) {
  std::vector<int32_t> keys;
  size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    size_t end = text.find_first_of(":/", start);
    keys.push_back(ReadWholeNumber(std::string_view(text).substr(start, end - start)));
    if (end == std::string::npos) {
      while (keys.size() < 3) keys.push_back(0);
      break;
    }
    start = end + 1;
  }
  return keys;
}

std::vector<NODERECORD> LiteralSort(std::vector<NODERECORD> table) {
  for (NODERECORD& n : table) {
    if (n.N_NODE.empty()) {
      n.N_NODE = "0:0/0";
    } else if (n.N_NODE.find("net") != std::string::npos ||
               n.N_NODE.find("Net") != std::string::npos) {
      n.N_NODE = "999:999/999";
    }
  }
  for (size_t i = 0; i < table.size(); ++i) {
    for (size_t j = i + 1; j < table.size(); ++j) {
      std::vector<int32_t> a = Keys(table[i].N_NODE), b = Keys(table[j].N_NODE);
      bool swap = a[0] > b[0] || (a[0] == b[0] && (a[1] > b[1] || (a[1] == b[1] && a[2] > b[2])));
      if (swap) std::swap(table[i], table[j]);
    }
  }
  return table;
}

TEST(NodeSortTest, LeavesWhatALiteralExchangeOfWholeRecordsLeaves) {
  static const char* kAddresses[] = {"",        "1:2/3",   "1:2/3",       "2:1/1",    "10:1/1",
                                     "1:2/30",  "CoveNet", "quarknet",    "PIXELNET", "3:3/3",
                                     "1:2/3.4", "1::2/3",  "999:999/999", "21:1/100"};
  SmallRandom next{9};
  for (int t = 0; t < 300; ++t) {
    std::vector<NODERECORD> table(t % 40);
    int32_t count = 0;
    for (NODERECORD& n : table) {
      n.N_NODE = kAddresses[next(std::size(kAddresses))];
      n.N_CONNE = ++count;  // tells equal addresses apart
    }
    std::vector<NODERECORD> expected = LiteralSort(table);
    NODESORT(table);
    ASSERT_EQ(table.size(), expected.size());
    for (size_t k = 0; k < table.size(); ++k) {
      ASSERT_EQ(table[k].N_NODE, expected[k].N_NODE) << "table " << t << " place " << k;
      ASSERT_EQ(table[k].N_CONNE, expected[k].N_CONNE) << "table " << t << " place " << k;
    }
  }
}

}  // namespace
}  // namespace hubtally
