// The node connection summary: NODEREPORT loads nodecnt.dat into NODEDATA,
// NODESORT orders it by address, and noderpt.rpt lists every node with its
// network, connections, messages and bytes, then the totals.
#pragma once

#include <vector>

#include "control/run.h"
#include "store/node_store.h"

namespace hubtally {

// Gives the blank record its "0:0/0" and QWK networks their "999:999/999",
// then sorts by zone, net and node as numbers.
void NODESORT(std::vector<NODERECORD>& NODEDATA);

void NODEREPORT(Run& run);

}  // namespace hubtally
