// The page furniture every report shares: 78 columns, the centring rule, the
// heading block, the rule line, the footer block and COMMAINSERT.
#pragma once

#include <string>
#include <string_view>

#include "control/run.h"
#include "report/report_file.h"

namespace hubtally {

inline constexpr size_t kPageWidth = 78;

// Shorter than the width: (width/2 - length/2) spaces, the text, then spaces
// up to the width. Otherwise the text unchanged.
std::string Centre(std::string_view text, size_t width = kPageWidth);

// Appends `text` and then spaces up to `width` characters (a longer text is
// written whole).
void AppendPadded(std::string& out, std::string_view text, size_t width);

// Thousands separators by character count, for texts of 4 to 11 characters;
// a leading minus sign stays in front of the grouped digits.
std::string COMMAINSERT(std::string_view COM);

// The first six lines of every report.
void WriteHeading(ReportFile& out, std::string_view title, const Run& run, std::string_view date);
// The 71-character rule, centred.
void WriteRule(ReportFile& out);
// The last five lines of every report.
void WriteFooter(ReportFile& out, const Run& run);

}  // namespace hubtally
