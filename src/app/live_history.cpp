#include "app/live_history.h"

#include "app/history_page.h"
#include "app/history_recording.h"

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
  }
}

bool LiveHistory::WriteTrendsReport(const PageTexts& page, int32_t days) {
  HistoryStore* store = Store();
  if (store == nullptr) return false;
  try {
    trends_ = MakeTrendsReport(*store, day_, days);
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
    if (!trends_) trends_ = MakeTrendsReport(*store, day_, days);
    return HistoryForPage(*store, day_, *trends_);
  } catch (const DatabaseError& error) {
    Fail(error);
    return std::nullopt;
  }
}

}  // namespace hubtally
