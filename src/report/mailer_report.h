// The mailer report: MAILDATASORT loads maillist.dat into MAILDATA and orders
// it by name; MAILDATAREPORT writes mailrpt.rpt.
#pragma once

#include <vector>

#include "control/run.h"
#include "store/mailer_store.h"

namespace hubtally {

// Records 1 to LASTREC of maillist.dat, names in descending byte order: the
// blank record, whose empty name is the smallest, comes last. Every record
// is loaded, however many there are.
std::vector<MAILERLOG> MAILDATASORT(Run& run);

// Lists every entry but the last (the blank record); writes no activity-log line.
void MAILDATAREPORT(Run& run, const std::vector<MAILERLOG>& MAILDATA);

}  // namespace hubtally
