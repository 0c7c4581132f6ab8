/*
 * Turns history queries and a finished trends report into the data the web page draws. The day
 * totals may be read in two steps, so that the earlier days can be fetched before the last day is
 * recorded. Days without totals are left out of the totals, while the hours get an entry for each
 * day of the window, marked when recorded.
 */
#include "app/history_page.h"

#include <vector>

#include "base/saturating.h"
#include "publish/page_charts.h"
#include "store/history_hours.h"
#include "store/history_queries.h"

namespace hubtally {

namespace {

std::vector<PageHistory::Quiet> Quiets(const std::vector<GoneQuiet>& gone) {
  std::vector<PageHistory::Quiet> quiets;
  quiets.reserve(gone.size());
  for (const GoneQuiet& g : gone) quiets.push_back({g.name, g.last_day.Text()});
  return quiets;
}

}  // namespace

std::vector<DayTotals> PageDaysBefore(HistoryStore& store, CalendarDay last_day) {
  // The window counts the last day itself: 30 days ending 2026-12-14 start on 2026-11-15. The
  // range stops a day short because HistoryForPage adds the last day.
  const CalendarDay first_shown = last_day.Plus(-static_cast<int32_t>(kHistoryDays) + 1);
  return TotalsPerDay(store, {first_shown, last_day.Plus(-1)});
}

PageHistory HistoryForPage(HistoryStore& store, CalendarDay last_day, const TrendsReport& trends,
                           const std::vector<DayTotals>& days_before) {
  PageHistory page;
  auto show = [&page](const DayTotals& d) {
    page.days.push_back({d.day.Text(), SaturatingAdd(d.imported, d.exported), d.connections});
  };
  for (const DayTotals& d : days_before) show(d);
  for (const DayTotals& d : TotalsPerDay(store, {last_day, last_day})) show(d);
  page.silent_links = Quiets(trends.silent_links);
  page.quiet_echoes = Quiets(trends.quiet_echoes);
  const CalendarDay first_shown = last_day.Plus(-static_cast<int32_t>(kHistoryDays) + 1);
  const std::vector<DayHours> hours = HoursPerDay(store, {first_shown, last_day});
  // Walks the recorded days in step with the calendar, so it needs them in ascending order: one
  // out of place would hold the iterator back and leave the later days unmarked.
  auto recorded = hours.begin();
  for (CalendarDay day = first_shown; !(last_day < day); day = day.Plus(1)) {
    PageHistory::HourDay& shown = page.hour_days.emplace_back();
    shown.day = day.Text();
    if (recorded != hours.end() && recorded->day == day) {
      shown.recorded = true;
      shown.answered = recorded->hours.answered;
      shown.polled = recorded->hours.polled;
      ++recorded;
    }
  }
  return page;
}

PageHistory HistoryForPage(HistoryStore& store, CalendarDay last_day, const TrendsReport& trends) {
  return HistoryForPage(store, last_day, trends, PageDaysBefore(store, last_day));
}

}  // namespace hubtally
