// The page furniture every report shares: 78 columns, the centring rule, the
// heading block, the rule line, the footer block and the thousands
// separators of the byte counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/program_identity.h"
#include "report/report_file.h"

namespace hubtally {

inline constexpr size_t kPageWidth = 78;

// What every page shows of the board and the program.
struct PageTexts {
  std::string board_name;   // BBS= of the settings
  ProgramIdentity program;  // version and platform of the footer
};

// Shorter than the width: (width/2 - length/2) spaces, the text, then spaces
// up to the width. Otherwise the text unchanged.
std::string Centre(std::string_view text, size_t width = kPageWidth);

// Appends `text` and then spaces up to `width` characters (a longer text is
// written whole).
void AppendPadded(std::string& out, std::string_view text, size_t width);

// Thousands separators by character count, for texts of 4 to 11 characters
// ("1234567" gives "1,234,567"); other lengths unchanged; a leading minus
// sign stays in front of the grouped digits.
std::string WithThousandsSeparators(std::string_view number);

// A comma between every group of three digits however many there are
// ("-12,345,678,901"): the counts beyond the four reports, which are not
// held to their 32 bits. For every 32-bit value the same text as
// WithThousandsSeparators of its digits.
std::string GroupedNumber(int64_t value);

// The first six lines of every report: an empty line, the title, the board
// name, the date between two rows of asterisks, all centred.
void WriteHeading(ReportFile& out, std::string_view title, const PageTexts& page,
                  std::string_view date);
// The 71-character rule, centred.
void WriteRule(ReportFile& out);
// The last five lines of every report.
void WriteFooter(ReportFile& out, const PageTexts& page);

}  // namespace hubtally
