// A row of the node report for tests, built field by field: g++ 12 warns
// wrongly of a string maybe used uninitialized when such rows are written as
// nested braces.
#pragma once

#include <cstdint>

#include "report/node_report.h"

namespace hubtally {

inline NodeReportRow NodeRow(const char* node, const char* network, int32_t connections,
                             int32_t messages_in, int32_t messages_out, int32_t bytes_in,
                             int32_t bytes_out) {
  NodeReportRow row;
  row.tally.node = node;
  row.tally.connections = connections;
  row.tally.messages_in = messages_in;
  row.tally.messages_out = messages_out;
  row.tally.bytes_in = bytes_in;
  row.tally.bytes_out = bytes_out;
  row.network = network;
  return row;
}

}  // namespace hubtally
