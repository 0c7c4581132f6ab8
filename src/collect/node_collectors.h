// The four node collectors. Each counts its host log's lines into the node
// store under one reading scheme: some lines start a group and set the
// current address; every line is then tested for each of the collector's
// other line kinds, in order; fields are cut with NodeLogField. Each reads
// its log, already open, from the first line to the last.
#pragma once

#include <string>

#include "base/activity_log.h"
#include "base/line_reader.h"
#include "store/node_store.h"

namespace hubtally {

// The utility log: messages imported from the node whose packet is being
// tossed, and exported to the node an export line names. Returns the node
// report's date: the first "+" line's 6 characters after its first two.
std::string CountUtilityLogNodes(LineReader& utility_log, NodeStore& store);

// One server log: the sessions of the fifteen server instances, each pass
// announced in the activity log (" Reading the MIS.LOG file for node# n"),
// their counts reaching the store in pass order, from a single read of the
// log.
void CountServerLog(LineReader& server_log, NodeStore& store, ActivityLog& log);

// The poll log: the host's own polls and their transfer sizes.
void CountPollLog(LineReader& poll_log, NodeStore& store);

// The QWK poll log: messages exchanged with QWK networks.
void CountQwkLog(LineReader& qwk_log, NodeStore& store);

}  // namespace hubtally
