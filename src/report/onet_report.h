// The other network listing: ONETSORT loads onetlist.dat into ONETDATA,
// sorts it by address and marks repeated zone:net pairs; OTHERNETREPORT
// writes onetrpt.rpt, one line per zone:net pair.
#pragma once

#include <vector>

#include "control/run.h"
#include "store/onet_store.h"

namespace hubtally {

// Entries 1 to LASTREC of onetlist.dat (all of them, however many), sorted by
// zone, net and node, with ZONE set to 0 in every entry but the first of its
// zone:net pair. A ZONE of 0 is never listed.
std::vector<OTHERNETS> ONETSORT(Run& run);

// The two steps of ONETSORT on a loaded table: the exchange sort by zone,
// net and node, then the marking of every entry but the first of its
// zone:net pair.
void SortByAddress(std::vector<OTHERNETS>& ONETDATA);
void MarkRepeats(std::vector<OTHERNETS>& ONETDATA);

void OTHERNETREPORT(Run& run, const std::vector<OTHERNETS>& ONETDATA);

}  // namespace hubtally
