// What every fuzzed run must leave behind, whatever its input: a readable
// activity log, whole tally files whose records agree with the run's
// totals, and reports that end with their footer.
#pragma once

#include <string_view>

#include "control/run.h"

namespace hubtally::fuzz {

// Every line of the activity log begins with a time stamp or is the
// separator, and the last line is ended.
void CheckActivityLog(std::string_view text);

// Sets the run's LASTREC and totals from echocnt.dat, for a run whose own
// values are out of reach.
void TakeEchoTotals(std::string_view bytes, Run& run);

// echocnt.dat: LASTREC + 1 whole records, record 0 zero, record 1 nameless,
// distinct names, meaningless bytes zero, counts adding up to the totals.
void CheckEchoTally(std::string_view bytes, const Run& run);

// nodecnt.dat: whole records, record 0 zero, record 1 the blank record,
// distinct names of at most 15 bytes, meaningless bytes zero.
void CheckNodeTally(std::string_view bytes);

// A tally or list file, when present, holds whole records.
void CheckWholeRecords(const std::string& name, std::string_view bytes, size_t record_size);

// A report: ended lines, the heading's first line empty, the footer last.
void CheckReport(std::string_view text);

// echorpt.rpt lists every echo of the tally that is not excluded, once,
// and its totals row shows the run's totals.
void CheckEchoReport(std::string_view text, std::string_view tally, const Run& run);

// noderpt.rpt lists one line per node of the tally, less the blank record
// when it counted nothing.
void CheckNodeReport(std::string_view text, std::string_view tally);

// maillist.dat and mailrpt.rpt: whole 56-byte records, record 0 zero, record
// 1 nameless, distinct names of at most 50 bytes, meaningless bytes zero;
// one report row for every record but the blank one.
void CheckMailerOutputs(std::string_view list, std::string_view report);

// onetlist.dat and onetrpt.rpt: whole 32-byte records, record 0 zero, no
// address twice under one domain, meaningless bytes zero; one listing row
// for every zone:net pair of a zone other than 0.
void CheckOnetOutputs(std::string_view list, std::string_view report);

}  // namespace hubtally::fuzz
