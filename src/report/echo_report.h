// The echomail report: REPORTSORT loads echocnt.dat into SORTDATA and sorts
// it as the command line chose; ECHOREPORT writes echorpt.rpt.
#pragma once

#include <vector>

#include "control/run.h"
#include "store/echo_store.h"

namespace hubtally {

// Records 1 to LASTREC of echocnt.dat, in the order the report lists them.
std::vector<ECHORECORD> REPORTSORT(Run& run);

void ECHOREPORT(Run& run, const std::vector<ECHORECORD>& SORTDATA);

}  // namespace hubtally
