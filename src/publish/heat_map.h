// The page's heat map of sessions by hour: the 30 days ending on the backup
// day across, the 24 hours of the day down, each cell as dark as its
// sessions (answered and polled together) against the busiest cell. An SVG
// image with its <title> and <desc>, each cell with a <title> that reads
// out its numbers (and data-day, data-hour and data-sessions attributes);
// a day whose hours are not recorded is left blank. The table beside it
// holds the same numbers, a row a recorded day, for text browsers and
// screen readers.
#pragma once

#include <string>

#include "publish/page_history.h"

namespace hubtally {

// Whether any of the days has its hours recorded.
bool AnyHoursRecorded(const PageHistory& history);

void AppendHeatMap(std::string& out, const PageHistory& history);
void AppendHoursTable(std::string& out, const PageHistory& history);

}  // namespace hubtally
