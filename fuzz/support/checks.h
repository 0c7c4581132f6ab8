// What every fuzzed run must leave behind, whatever its input: a readable
// activity log, whole tally files whose records agree with the totals the
// echomail collector counted, and reports that end with their footer.
#pragma once

#include <string>
#include <string_view>

#include "app/settings.h"
#include "store/echo_store.h"
#include "store/record_index.h"

namespace hubtally::fuzz {

// Every line of the activity log begins with a time stamp or is the
// separator, and the last line is ended.
void CheckActivityLog(std::string_view text);

// The totals of echocnt.dat's records, for a run whose collector's own
// totals are out of reach.
EchoTotals AddUpEchoTally(std::string_view bytes);

// echocnt.dat: whole records up to `last_record`, the store's last, record 0
// zero, record 1 nameless, distinct names, meaningless bytes zero, counts
// adding up to `totals`.
void CheckEchoTally(std::string_view bytes, RecordIndex last_record, const EchoTotals& totals);

// nodecnt.dat: whole records, record 0 zero, record 1 the blank record,
// distinct names of at most 15 bytes, meaningless bytes zero.
void CheckNodeTally(std::string_view bytes);

// A tally or list file, when present, holds whole records.
void CheckWholeRecords(const std::string& name, std::string_view bytes, size_t record_size);

// A report: ended lines, the heading's first line empty, the footer last.
void CheckReport(std::string_view text);

// echorpt.rpt lists every echo of the tally that `settings` do not exclude,
// once, and its totals row shows `totals`.
void CheckEchoReport(std::string_view text, std::string_view tally, const Settings& settings,
                     const EchoTotals& totals);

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
