#include "app/history_page.h"

#include <vector>

#include "publish/page_charts.h"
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

PageHistory HistoryForPage(HistoryStore& store, CalendarDay last_day, const TrendsReport& trends) {
  PageHistory page;
  const DayRange shown{last_day.Plus(-static_cast<int32_t>(kHistoryDays) + 1), last_day};
  for (const DayTotals& d : TotalsPerDay(store, shown)) {
    page.days.push_back({d.day.Text(), d.imported + d.exported, d.connections});
  }
  page.silent_links = Quiets(trends.silent_links);
  page.quiet_echoes = Quiets(trends.quiet_echoes);
  return page;
}

}  // namespace hubtally
