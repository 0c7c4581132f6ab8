#include "report/node_report.h"

#include <gtest/gtest.h>

namespace hubtally {
namespace {

TEST(NodeReportTest, SortSubstitutesSpecialAddressesAndOrdersByNumbers) {
  std::vector<NodeTally> nodes;
  for (const char* name : {"10:1/1", "2:1/1", "LoomNet", "", "1:2/3.4", "DOVENET", "quarrynet",
                           "2:1/0", "1:2/3", "1:10/1"}) {
    NodeTally n;
    n.node = name;
    nodes.push_back(n);
  }
  SortNodes(nodes);
  std::vector<std::string> order;
  for (const NodeTally& n : nodes) order.push_back(n.node);
  // "DOVENET" has no "net" or "Net": zone 0 like the blank record; 1:2/3.4
  // reads node 3 and so ties with 1:2/3. Tied entries stay where the
  // exchange pass leaves them.
  EXPECT_EQ(order,
            (std::vector<std::string>{"0:0/0", "DOVENET", "1:2/3.4", "1:2/3", "1:10/1", "2:1/0",
                                      "2:1/1", "10:1/1", "999:999/999", "999:999/999"}));
}

// The 0:0/0 line is left out only when every count of it is zero; any other
// node is listed whatever its counts.
TEST(NodeReportTest, TheUnsecureLineIsLeftOutOnlyWhenAllItsCountsAreZero) {
  for (int field = -1; field < 5; ++field) {
    NodeTally unsecure{"", 0, 0, 0, 0, 0};
    int32_t* counts[] = {&unsecure.connections, &unsecure.messages_in, &unsecure.messages_out,
                         &unsecure.bytes_in, &unsecure.bytes_out};
    if (field >= 0) *counts[field] = 1;
    NodeReport report = MakeNodeReport({unsecure, {"1:2/3", 0, 0, 0, 0, 0}}, {}, "");
    std::vector<std::string> listed;
    for (const NodeReportRow& row : report.rows) listed.push_back(row.tally.node);
    const std::vector<std::string> expected =
        field < 0 ? std::vector<std::string>{"1:2/3"} : std::vector<std::string>{"0:0/0", "1:2/3"};
    EXPECT_EQ(listed, expected) << field;
  }
}

}  // namespace
}  // namespace hubtally
