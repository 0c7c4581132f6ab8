// The node connection summary, noderpt.rpt: every node with its network,
// connections, messages and bytes in and out, sorted by address, then the
// totals.
#pragma once

#include <string>
#include <vector>

#include "base/own_addresses.h"
#include "report/page.h"
#include "report/report_file.h"
#include "store/node_store.h"

namespace hubtally {

inline constexpr const char* kNodeReportFile = "noderpt.rpt";

struct NodeReportRow {
  NodeTally tally;      // the node as listed: "0:0/0" for no address, "999:999/999" for QWK
  std::string network;  // the network shown beside it
  std::string name;     // the node as the tally file names it, and the day history
};

struct NodeReport {
  std::string date;
  std::vector<NodeReportRow> rows;
  NodeTally totals;  // every node's counts added up, wrapping at 32 bits (their wraps kept)
};

// Gives the blank record its "0:0/0" and every name holding "net" or "Net"
// (a QWK network) its "999:999/999", then sorts by zone, net and node read as
// numbers. With `names`, it receives each node's name as it was, in the
// sorted order.
void SortNodes(std::vector<NodeTally>& table, std::vector<std::string>* names = nullptr);

// The report of `table` (records 1 on of the node tally file): sorted, each
// node's network from its zone ("Unsecure" for 0:0/0, "QWKNet" for QWK), the
// 0:0/0 line left out when all its counts are zero.
NodeReport MakeNodeReport(std::vector<NodeTally> table, const OwnAddresses& own, std::string date);

void WriteNodeReport(ReportFile& out, const NodeReport& report, const PageTexts& page);

}  // namespace hubtally
