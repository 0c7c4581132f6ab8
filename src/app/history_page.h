// The day history's part of the web page: the totals of its last days for the
// charts, and the links and echoes that the trends report finds gone quiet.
#pragma once

#include <cstdint>
#include <vector>

#include "base/calendar_day.h"
#include "publish/page_history.h"
#include "report/trends_report.h"
#include "store/history_queries.h"
#include "store/history_store.h"

namespace hubtally {

// What the page shows of `store` on `last_day` (the backup day): the days'
// totals, and what `trends` (the run's trends report) found gone quiet.
// Throws DatabaseError.
PageHistory HistoryForPage(HistoryStore& store, CalendarDay last_day, const TrendsReport& trends);

// The same in two steps, which may be read at different times: the totals
// of the days the page shows before `last_day`, then the page with
// `last_day`'s totals read now.
std::vector<DayTotals> PageDaysBefore(HistoryStore& store, CalendarDay last_day);
PageHistory HistoryForPage(HistoryStore& store, CalendarDay last_day, const TrendsReport& trends,
                           const std::vector<DayTotals>& days_before);

}  // namespace hubtally
