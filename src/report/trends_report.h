// The trends report, trendrpt.rpt: what the day history says about the last
// days (the window, ending on the backup day) against the days before it.
// Problems come first: the expected links (Link=) that did not connect on
// the backup day and its quiet hours (needs_a_look.h), links gone silent and echoes gone quiet since the 28
// days before the window, then what is new in the window; then echomail and
// node traffic, the window against the window of the same length before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar_day.h"
#include "report/needs_a_look.h"
#include "report/page.h"
#include "report/report_file.h"
#include "store/history_queries.h"
#include "store/history_store.h"

namespace hubtally {

inline constexpr const char* kTrendsReportFile = "trendrpt.rpt";
inline constexpr int32_t kDefaultTrendDays = 7;
// The window is at most ten years long; longer or unset (D0) is the default.
inline constexpr int32_t kLongestTrendDays = 3660;
// How far back before the window a silent link or a quiet echo was last heard.
inline constexpr int32_t kLookBackDays = 28;

// The stretches of days the report compares.
struct TrendSpans {
  DayRange window;     // `days` days ending on the last day
  DayRange before;     // as many days, just before the window
  DayRange look_back;  // the 28 days just before the window
};

// The spans for a window of `days` days (kDefaultTrendDays when out of
// range) that ends on `last_day`.
TrendSpans SpansEndingOn(CalendarDay last_day, int32_t days);

// One stretch's length and how many of its days hold echomail and node tallies.
struct SpanCoverage {
  DayRange range;
  int32_t echo_days = 0;
  int32_t node_days = 0;
};

// A name's traffic in the window and in the window before.
struct TrafficRow {
  std::string name;
  int64_t now = 0;
  int64_t before = 0;
};

struct NodeTrafficRow {
  std::string node;
  int64_t connections_now = 0;
  int64_t connections_before = 0;
  int64_t bytes_now = 0;  // in and out
  int64_t bytes_before = 0;
};

struct TrendsReport {
  TrendSpans spans;
  // The expected links and the quiet hours of the last day; a section of
  // its own, first, when it has anything to say (NeedsALook::shown).
  NeedsALook needs_a_look;
  SpanCoverage window, before, look_back;
  bool any_day_before_window = false;  // new names are only new against some past
  std::vector<GoneQuiet> silent_links;
  std::vector<GoneQuiet> quiet_echoes;
  std::vector<FirstSeen> new_nodes, new_mailers, new_networks;
  std::vector<TrafficRow> echo_traffic;      // messages imported and exported, busiest first
  std::vector<NodeTrafficRow> node_traffic;  // busiest first
};

// What the report shows of the days before its last day (the backup day):
// recording that day changes none of it, so a run reads it on a connection
// of its own while its modes run and record, and reads the last day alone
// at the report's turn.
struct TrendsBeforeLastDay {
  TrendSpans spans;
  DayRange window_so_far;  // the window's days before the last (none for a one-day window)
  SpanCoverage so_far, before, look_back;
  bool any_day_before_window = false;
  // Heard in the look-back and not in the window so far.
  std::vector<GoneQuiet> silent_links, quiet_echoes;
  // First recorded in the window so far.
  std::vector<FirstSeen> new_nodes, new_mailers, new_networks;
  std::vector<EchoSum> echoes_so_far, echoes_before;
  std::vector<NodeSum> nodes_so_far, nodes_before;
};

// Reads the part of the report, for a window of `days` days ending on
// `last_day`, that lies before `last_day`. Throws DatabaseError.
TrendsBeforeLastDay ReadTrendsBeforeLastDay(HistoryStore& store, CalendarDay last_day,
                                            int32_t days);

// The report: `before_last_day` read earlier, the last day read now. Throws
// DatabaseError.
TrendsReport MakeTrendsReport(HistoryStore& store, const TrendsBeforeLastDay& before_last_day);

// Reads the whole report from the history at once. Throws DatabaseError.
TrendsReport MakeTrendsReport(HistoryStore& store, CalendarDay last_day, int32_t days);

void WriteTrendsReport(ReportFile& out, const TrendsReport& report, const PageTexts& page);

// Writes the report as `path`, whole (WriteFileAtomically), so a reader
// never sees half of it.
// Throws RunError when it cannot be written; the old report then stays.
void WriteTrendsReportFile(const std::string& path, const TrendsReport& report,
                           const PageTexts& page);

}  // namespace hubtally
