// The four node collectors. Each counts its host log's lines into
// nodecnt.dat through the recording step of the node store, under one
// reading scheme: some lines start a group and set the current address; every
// line is then tested for each of the collector's other line kinds, in
// order; fields are cut with NodeField.
#pragma once

#include "collect/line_reader.h"
#include "control/run.h"
#include "store/node_store.h"

namespace hubtally {

// The utility log: imports and exports per node; sets NODEDATE and creates
// nodecnt.dat.
void NODESTAT(Run& run, NodeStore& store);

// One server log, already open in MISLOG: the fifteen instance passes, in
// pass order, from a single read of the log.
void NODESTATMIS(Run& run, NodeStore& store, LineReader& MISLOG);

// The poll log: the host's own polls and their transfer sizes.
void NODESTATFIDOPOLL(Run& run, NodeStore& store);

// The QWK poll log: messages exchanged with QWK networks.
void NODEQWK(Run& run, NodeStore& store);

}  // namespace hubtally
