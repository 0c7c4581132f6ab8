#include "app/history_page.h"

#include <vector>

#include "publish/page_charts.h"
#include "report/trends_report.h"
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

PageHistory HistoryForPage(HistoryStore& store, CalendarDay last_day, int32_t trend_days) {
  PageHistory page;
  const DayRange shown{last_day.Plus(-static_cast<int32_t>(kHistoryDays) + 1), last_day};
  for (const DayTotals& d : TotalsPerDay(store, shown)) {
    page.days.push_back({d.day.Text(), d.imported + d.exported, d.connections});
  }
  const TrendSpans spans = SpansEndingOn(last_day, trend_days);
  page.silent_links = Quiets(SilentLinks(store, spans.look_back, spans.window));
  page.quiet_echoes = Quiets(QuietEchoes(store, spans.look_back, spans.window));
  return page;
}

}  // namespace hubtally
