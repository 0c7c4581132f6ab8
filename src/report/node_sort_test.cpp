// SortNodes against a literal reading of the node summary's exchange sort:
// whole records exchanged in the table, on tables full of equal addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/number.h"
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
    // With no separator left, end is npos and the oversized length is cut at the end of the text.
    keys.push_back(ReadWholeNumber(std::string_view(text).substr(start, end - start)));
    if (end == std::string::npos) {
      while (keys.size() < 3) keys.push_back(0);
      break;
    }
    start = end + 1;
  }
  return keys;
}

std::vector<NodeTally> LiteralSort(std::vector<NodeTally> table) {
  for (NodeTally& n : table) {
    if (n.node.empty()) {
      n.node = "0:0/0";
    } else if (n.node.find("net") != std::string::npos || n.node.find("Net") != std::string::npos) {
      n.node = "999:999/999";
    }
  }
  // Place i is exchanged at once with each smaller later entry, so ties can change order: entries
  // 1 and 2 at 1:2/3 followed by entry 3 at 0:0/0 end as 3, 2, 1, where a stable sort would give
  // 3, 1, 2.
  for (size_t i = 0; i < table.size(); ++i) {
    for (size_t j = i + 1; j < table.size(); ++j) {
      std::vector<int32_t> a = Keys(table[i].node), b = Keys(table[j].node);
      bool swap = a[0] > b[0] || (a[0] == b[0] && (a[1] > b[1] || (a[1] == b[1] && a[2] > b[2])));
      if (swap) std::swap(table[i], table[j]);
    }
  }
  return table;
}

TEST(NodeSortTest, LeavesWhatALiteralExchangeOfWholeRecordsLeaves) {
  // Many of these collide: 1:2/3.4 reads as 1:2/3, the names with "net" or "Net" become the
  // 999:999/999 also listed, and 1::2/3 has an empty net with 2 as its node.
  static const char* kAddresses[] = {"",        "1:2/3",   "1:2/3",       "2:1/1",    "10:1/1",
                                     "1:2/30",  "CoveNet", "quarknet",    "PIXELNET", "3:3/3",
                                     "1:2/3.4", "1::2/3",  "999:999/999", "21:1/100"};
  SmallRandom next{9};
  for (int t = 0; t < 300; ++t) {
    // Sizes run from 0 to 39, so empty and single-entry tables are covered too.
    std::vector<NodeTally> table(t % 40);
    int32_t count = 0;
    for (NodeTally& n : table) {
      n.node = kAddresses[next(std::size(kAddresses))];
      n.connections = ++count;  // tells equal addresses apart
    }
    // Worked out first, on a copy, because SortNodes changes the table in place.
    std::vector<NodeTally> expected = LiteralSort(table);
    SortNodes(table);
    ASSERT_EQ(table.size(), expected.size());
    for (size_t k = 0; k < table.size(); ++k) {
      ASSERT_EQ(table[k].node, expected[k].node) << "table " << t << " place " << k;
      ASSERT_EQ(table[k].connections, expected[k].connections) << "table " << t << " place " << k;
    }
  }
}

}  // namespace
}  // namespace hubtally
