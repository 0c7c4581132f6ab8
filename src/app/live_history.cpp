#include "app/live_history.h"

#include <system_error>
#include <utility>

#include "app/history_page.h"
#include "app/history_recording.h"
#include "base/line_worker.h"

namespace hubtally {

LiveHistory::LiveHistory(const Settings& settings, const std::string& run_dir, CalendarDay day,
                         OutputProblems& problems)
    : shown_path_(settings.history_path),
      path_(HistoryPath(settings, run_dir)),
      run_dir_(run_dir),
      day_(day),
      problems_(problems) {}

HistoryStore* LiveHistory::Store() {
  if (failed_) return nullptr;
  if (!store_) {
    try {
      store_.emplace(path_, kHistoryBusyTimeout);
    } catch (const DatabaseError& error) {
      Fail(error);
      return nullptr;
    }
  }
  return &*store_;
}

void LiveHistory::Fail(const DatabaseError& error) {
  ReportHistoryProblem(problems_, shown_path_, error);
  failed_ = true;
  store_.reset();
}

void LiveHistory::Record(DataMode mode, const RunOutcome& outcome) {
  HistoryStore* store = Store();
  if (store == nullptr) return;
  try {
    RecordMode(*store, day_, mode, outcome);
  } catch (const DatabaseError& error) {
    Fail(error);
    return;
  }
  StartReadingAhead();
}

void LiveHistory::ReadPastAhead(int32_t days, bool for_page) {
  if (SecondCoreAvailable()) read_ahead_plan_ = ReadAheadPlan{days, for_page};
}

void LiveHistory::StartReadingAhead() {
  if (!read_ahead_plan_) return;
  const ReadAheadPlan plan = *std::exchange(read_ahead_plan_, std::nullopt);
  try {
    reading_ahead_ = std::async(std::launch::async, &LiveHistory::ReadPast, path_, day_, plan.days,
                                plan.for_page);
  } catch (const std::system_error&) {
    // No thread to be had: the report reads it all at its turn.
  }
}

LiveHistory::PastDays LiveHistory::ReadPast(const std::string& path, CalendarDay day, int32_t days,
                                            bool for_page) {
  HistoryStore store = HistoryStore::ForReading(path, kHistoryBusyTimeout);
  PastDays past{days, ReadTrendsBeforeLastDay(store, day, days), std::nullopt};
  if (for_page) past.page_days = PageDaysBefore(store, day);
  try {
    store.FoldInTheLog();
  } catch (const DatabaseError&) {
    // The history stays whole: the last connection to close copies it all.
  }
  return past;
}

const LiveHistory::PastDays* LiveHistory::ReadAhead() {
  if (reading_ahead_.valid()) {
    try {
      read_ahead_ = reading_ahead_.get();
    } catch (...) {
      // Whatever went wrong there, the history is read here instead; a
      // problem of the history itself shows up here too and is reported.
      read_ahead_.reset();
    }
  }
  return read_ahead_ ? &*read_ahead_ : nullptr;
}

TrendsBeforeLastDay LiveHistory::BeforeLastDay(HistoryStore& store, int32_t days) {
  const PastDays* past = ReadAhead();
  if (past != nullptr && past->days == days) return past->trends;
  return ReadTrendsBeforeLastDay(store, day_, days);
}

bool LiveHistory::WriteTrendsReport(const PageTexts& page, int32_t days) {
  HistoryStore* store = Store();
  if (store == nullptr) return false;
  try {
    trends_ = MakeTrendsReport(*store, BeforeLastDay(*store, days));
    return WriteTrendsFile(*trends_, run_dir_, page, problems_);
  } catch (const DatabaseError& error) {
    Fail(error);
    return false;
  }
}

std::optional<PageHistory> LiveHistory::PageDays(int32_t days) {
  HistoryStore* store = Store();
  if (store == nullptr) return std::nullopt;
  try {
    if (!trends_) trends_ = MakeTrendsReport(*store, BeforeLastDay(*store, days));
    const PastDays* past = ReadAhead();
    if (past != nullptr && past->page_days) {
      return HistoryForPage(*store, day_, *trends_, *past->page_days);
    }
    return HistoryForPage(*store, day_, *trends_);
  } catch (const DatabaseError& error) {
    Fail(error);
    return std::nullopt;
  }
}

}  // namespace hubtally
