/*
 * Compares one day with the days before it, hours without sessions against hours that were usually
 * busy, and expected links against connected ones. ReadNeedsALook starts from LinksNeedingALook,
 * which uses the run's own tally, turns to the history if that is absent, then adds last days and
 * quiet hours. The known flags stay false where data is lacking, which tells an unchecked list
 * from an empty result.
 */
#include "report/needs_a_look.h"

#include <algorithm>

#include "store/history_hours.h"

namespace hubtally {
namespace {

std::string ClockDigits(int32_t n) {
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::vector<QuietHourRun> QuietHours(const SessionHours& day,
                                     const std::vector<SessionHours>& look_back) {
  std::vector<QuietHourRun> runs;
  const auto days = static_cast<int32_t>(look_back.size());
  if (days < kQuietHoursFewestDays) return runs;
  std::optional<QuietHourRun> run;
  auto end_run = [&] {
    if (run && run->hours() >= kQuietHoursShortestRun) runs.push_back(*run);
    run.reset();
  };
  for (int32_t hour = 0; hour < kHoursOfDay; ++hour) {
    int32_t busy = 0;
    for (const SessionHours& before : look_back) busy += before.sessions(hour) > 0 ? 1 : 0;
    // Doubling avoids a division that would round: of 10 days, 5 busy ones give 10 <= 10 and end
    // the run, while 6 give 12 and let the hour count as quiet.
    if (day.sessions(hour) != 0 || 2 * busy <= days) {
      end_run();
      continue;
    }
    if (!run) run = QuietHourRun{hour, hour, busy, days};
    run->last = hour;
    run->busy_days = std::min(run->busy_days, busy);
  }
  // A run still open at hour 23 has no later hour to end it.
  end_run();
  return runs;
}

int32_t NeedsALook::quiet_hour_count() const {
  int32_t hours = 0;
  for (const QuietHourRun& run : quiet_hours) hours += run.hours();
  return hours;
}

std::vector<MissingLink> LinksNotConnected(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& connected) {
  std::vector<MissingLink> missing;
  for (const std::string& link : expected) {
    if (std::find(connected.begin(), connected.end(), link) == connected.end()) {
      missing.push_back({link, std::nullopt});
    }
  }
  return missing;
}

namespace {

void ReadQuietHours(HistoryStore& store, CalendarDay day, NeedsALook& look) {
  const std::vector<DayHours> days = HoursPerDay(store, {day.Plus(-kQuietHoursLookBack), day});
  // The range includes the day itself; when the last entry is another day, the fields keep their
  // defaults and no hour is judged.
  if (days.empty() || !(days.back().day == day)) return;
  std::vector<SessionHours> before;
  before.reserve(days.size() - 1);
  for (size_t k = 0; k + 1 < days.size(); ++k) before.push_back(days[k].hours);
  look.hours_known = static_cast<int32_t>(before.size()) >= kQuietHoursFewestDays;
  look.quiet_hours = QuietHours(days.back().hours, before);
}

void ReadLastConnected(HistoryStore& store, CalendarDay day, NeedsALook& look) {
  look.history_kept = true;
  for (MissingLink& link : look.missing_links) {
    link.last_day = LastConnectedBefore(store, link.node, day);
  }
}

}  // namespace

NeedsALook LinksNeedingALook(const LinkCheck& links) {
  NeedsALook look;
  look.links_expected = !links.expected.empty();
  if (look.links_expected && links.connected) {
    look.connections_known = true;
    look.missing_links = LinksNotConnected(links.expected, *links.connected);
  }
  return look;
}

NeedsALook ReadNeedsALook(HistoryStore& store, CalendarDay day, const LinkCheck& links) {
  NeedsALook look = LinksNeedingALook(links);
  // An empty tally counts as known and makes every expected link missing; only an absent one sends
  // the check to the history.
  if (look.links_expected && !links.connected) {
    bool recorded = false;
    const std::vector<std::string> connected = NodesConnectedOn(store, day, recorded);
    look.connections_known = recorded;
    if (recorded) look.missing_links = LinksNotConnected(links.expected, connected);
  }
  // This must follow the link checks, since it fills in the last day of the links already in
  // missing_links.
  ReadLastConnected(store, day, look);
  ReadQuietHours(store, day, look);
  return look;
}

std::string HourRunText(const QuietHourRun& run) {
  return ClockDigits(run.first) + ":00 to " + ClockDigits(run.last) + ":59";
}

}  // namespace hubtally
