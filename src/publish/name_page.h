// The page of one node or one echo, in its folder beside the web page: its
// days in the day history over the last days (90 at night) as charts
// (connections, bytes in and out; messages in, out and dupes) and as a
// table, its first and last day seen and its days with traffic, and links
// back to the web page. Self-contained like the web page: its style sheet
// and charts inline, nothing loaded, no script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/page.h"
#include "store/name_history.h"

namespace hubtally {

// How many days, ending on the backup day, the pages of a night show.
inline constexpr int32_t kNamePageDays = 90;

// What every page of a night shares.
struct NamePageFrame {
  const PageTexts& page;
  std::string main_page_link;  // from the page's folder: "../index.html"
  DayRange range;
};

// Each page, appended to `out`. `recorded` holds the days of the range for
// which the node tally (or the echomail tally) is recorded: the charts show
// each of them (zero where the name has no row) and each day of the name's
// rows; the table shows the name's rows, oldest first, and their totals.
void AppendNodePage(std::string& out, const NamePageFrame& frame,
                    const std::vector<CalendarDay>& recorded, const NodeHistory& node);
void AppendEchoPage(std::string& out, const NamePageFrame& frame,
                    const std::vector<CalendarDay>& recorded, const EchoHistory& echo);

}  // namespace hubtally
