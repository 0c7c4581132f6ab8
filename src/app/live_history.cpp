/*
 * Keeps one history connection for the run, while background tasks open their own from a copy of
 * the path. ReadPastAhead leaves a plan, ModeDone starts the fold and the reads, RecordBackupDay
 * fills a transaction, the report and pages read through that same connection, and CommitBackupDay
 * makes the day lasting. A DatabaseError on the main connection ends in Fail, after which Store()
 * returns null and the steps that need it give up.
 */
#include "app/live_history.h"

#include <utility>

#include "app/day_logs.h"
#include "app/history_page.h"
#include "app/history_recording.h"
#include "base/executor.h"
#include "base/run_error.h"
#include "publish/name_page.h"

namespace hubtally {
namespace {

// The days the node and echo pages show.
DayRange NamePageRange(CalendarDay backup_day) {
  // Both ends belong to the range, hence the 1: a window of 90 days starts 89 days before the
  // backup day.
  return {backup_day.Plus(1 - kNamePageDays), backup_day};
}

}  // namespace

LinkCheck LinkCheckOfRun(const Settings& settings, const RunOutcome& outcome) {
  // The connected list stays unset when the N mode did not run, which is not the same as a list
  // that is set but empty: that one says the mode ran and found no connections.
  LinkCheck links{settings.expected_links, std::nullopt};
  if (outcome.nodes) {
    std::vector<std::string>& connected = links.connected.emplace();
    for (const NodeReportRow& row : outcome.nodes->report.rows) {
      if (row.tally.true_counts().connections > 0) connected.push_back(row.tally.node);
    }
  }
  return links;
}

LiveHistory::LiveHistory(const Settings& settings, const std::string& run_dir, CalendarDay day,
                         OutputProblems& problems, Executor& workers)
    : shown_path_(settings.history_path),
      path_(HistoryPath(settings, run_dir)),
      run_dir_(run_dir),
      day_(day),
      problems_(problems),
      workers_(workers) {}

// The pointer leads into open_, so it must not be used after Fail, which destroys what it points
// to. Testing failed_ first keeps a failed database from being opened and reported again.
HistoryStore* LiveHistory::Store() {
  if (failed_) return nullptr;
  if (!open_) {
    try {
      open_.emplace(path_, kHistoryBusyTimeout);
    } catch (const DatabaseError& error) {
      Fail(error);
      return nullptr;
    }
  }
  return &open_->store;
}

// Closing the history also rolls back a backup day that was recorded but not yet committed.
void LiveHistory::Fail(const DatabaseError& error) {
  ReportHistoryProblem(problems_, shown_path_, error);
  failed_ = true;
  open_.reset();
}

// Further calls are harmless: the first one that starts the reading uses up the plan, and later
// ones return at the test for it. Without a plan the call does no more than open the database.
void LiveHistory::ModeDone() {
  HistoryStore* store = Store();
  if (store == nullptr || !read_ahead_plan_) return;
  // The day this run records is left in the log, and the next run folds
  // it into the database file on another thread while its modes count, so
  // that neither this run's commit nor its close waits for the disk.
  try {
    store->LeaveTheLogToFold();
  } catch (const DatabaseError& error) {
    Fail(error);
    return;
  }
  folding_ = workers_.SubmitOnItsOwnThread([path = path_] { return FoldTheLog(path); });
  StartReadingAhead();
}

bool LiveHistory::FoldTheLog(const std::string& path) {
  try {
    HistoryStore::ForReading(path, kHistoryBusyTimeout).FoldInTheLog();
    return true;
  } catch (const DatabaseError&) {
    // The history stays whole: a later fold copies it all.
    return false;
  }
}

// The fold's result is ignored, because recording goes on whether or not it succeeded. Clearing
// the future lets a second call return at once.
void LiveHistory::AwaitTheFold() {
  if (!folding_.valid()) return;
  folding_.Get();
  folding_ = {};
}

void LiveHistory::RecordBackupDay(const RunContext& run, const RunOutcome& outcome) {
  HistoryStore* store = Store();
  if (store == nullptr) return;
  const std::string host_dir = HostLogDirectory(run.settings, run_dir_);
  const std::string day_dir = host_dir + "/" + day_.BackupPath();
  // If the day directory already holds logs, this run's tallies cover just part of the day, so all
  // modes are read from logs. If it is fresh and the run did E and N, those two come from the
  // tallies and M and T from logs.
  const bool directory_fresh = LogsOfDay(day_dir).empty();
  // Indexed by DataMode's number below, so the entries must keep the enum's order.
  const bool ran[] = {outcome.echo.has_value(), outcome.nodes.has_value(),
                      outcome.mailers.has_value(), outcome.addresses.has_value()};
  // With the log folded first, this day's pages go to the log's
  // beginning, not after the days before it.
  AwaitTheFold();
  try {
    // The transaction is kept in open_ and not in a local, as it has to stay open after this
    // method returns.
    open_->backup_day.emplace(store->database());
    std::vector<HistoryMode> from_logs;
    for (DataMode mode :
         {DataMode::kEcho, DataMode::kNodes, DataMode::kMailers, DataMode::kAddresses}) {
      for (HistoryMode recorded : HistoryModesOf(mode)) {
        if (directory_fresh && ran[static_cast<int>(mode)]) {
          RecordMode(*store, day_, recorded, outcome);
        } else {
          from_logs.push_back(recorded);
        }
      }
    }
    if (from_logs.empty()) return;
    const std::string shown = run.settings.host_log_dir + day_.BackupPath();
    auto problem = [&](const std::string& text) {
      const std::string line = "History: day " + day_.Text() + " (" + shown + "): " + text;
      problems_.Report(line, " ERROR: " + line);
    };
    try {
      DayLogReader reader(run.settings, run_dir_, workers_);
      reader.Record(*store, day_, LogsOfDayAfterBackup(day_dir, host_dir), from_logs, shown,
                    problem);
    } catch (const RunError& error) {
      // A RunError stops here as a problem of this day: Fail is not called, so the store and its
      // transaction stay open.
      problem(error.what());
    }
  } catch (const DatabaseError& error) {
    Fail(error);
  }
}

// Does nothing without a transaction, as after a failure. The activity log line follows the
// commit, so a failed commit is not announced as recorded.
void LiveHistory::CommitBackupDay(ActivityLog& log) {
  if (!open_ || !open_->backup_day) return;
  try {
    open_->backup_day->Commit();
  } catch (const DatabaseError& error) {
    Fail(error);
    return;
  }
  log.Line(" History: recorded day ", day_.Text());
}

void LiveHistory::SayNotRecorded(ActivityLog& log) const {
  log.Line(" History: day " + day_.Text() + " not recorded: only a run with L records its day");
}

void LiveHistory::ReadPastAhead(int32_t days, bool for_page) {
  if (workers_.threads() > 1) read_ahead_plan_ = ReadAheadPlan{days, for_page};
}

void LiveHistory::StartReadingAhead() {
  if (!read_ahead_plan_) return;
  // Taking the plan empties it, so one plan starts its tasks once. The tasks get copies and do not
  // touch this object.
  const ReadAheadPlan plan = *std::exchange(read_ahead_plan_, std::nullopt);
  reading_ahead_ = workers_.Submit([path = path_, day = day_, plan] {
    return ReadPast(path, day, plan.days, plan.for_page);
  });
  if (plan.for_page) {
    reading_names_ahead_ =
        workers_.Submit([path = path_, day = day_] { return ReadNamesPast(path, day); });
  }
}

NameHistories LiveHistory::ReadNamesPast(const std::string& path, CalendarDay day) {
  HistoryStore store = HistoryStore::ForReading(path, kHistoryBusyTimeout);
  return ReadNameHistoriesBeforeLastDay(store, NamePageRange(day));
}

// A separate connection cannot see the main one's uncommitted transaction, so the tasks stop short
// of the backup day. The window is stored with the result for BeforeLastDay to compare.
LiveHistory::PastDays LiveHistory::ReadPast(const std::string& path, CalendarDay day, int32_t days,
                                            bool for_page) {
  HistoryStore store = HistoryStore::ForReading(path, kHistoryBusyTimeout);
  PastDays past{days, ReadTrendsBeforeLastDay(store, day, days), std::nullopt};
  if (for_page) {
    past.page_days = PageDaysBefore(store, day);
  }
  return past;
}

// The first call waits for the task and keeps its result; later calls return the kept one.
const LiveHistory::PastDays* LiveHistory::ReadAhead() {
  if (reading_ahead_.valid()) {
    try {
      read_ahead_ = reading_ahead_.Get();
    } catch (...) {
      // Whatever went wrong there, the history is read here instead; a
      // problem of the history itself shows up here too and is reported.
      read_ahead_.reset();
    }
    reading_ahead_ = {};
  }
  return read_ahead_ ? &*read_ahead_ : nullptr;
}

TrendsBeforeLastDay LiveHistory::BeforeLastDay(HistoryStore& store, int32_t days) {
  const PastDays* past = ReadAhead();
  // A result for another window is no use: if 30 days were read ahead and 7 are asked for, the
  // store is read again.
  if (past != nullptr && past->days == days) return past->trends;
  return ReadTrendsBeforeLastDay(store, day_, days);
}

// Later calls return the first report whatever `days` and `links` they bring, so callers need to
// pass the same values. It is stored once complete, so an exception on the way leaves nothing half
// made.
const TrendsReport& LiveHistory::Trends(HistoryStore& store, int32_t days, const LinkCheck& links) {
  if (!trends_) {
    TrendsReport report = MakeTrendsReport(store, BeforeLastDay(store, days));
    report.needs_a_look = ReadNeedsALook(store, day_, links);
    trends_ = std::move(report);
  }
  return *trends_;
}

bool LiveHistory::WriteTrendsReport(const PageTexts& page, int32_t days, const LinkCheck& links) {
  HistoryStore* store = Store();
  if (store == nullptr) return false;
  try {
    return WriteTrendsFile(Trends(*store, days, links), run_dir_, page, problems_);
  } catch (const DatabaseError& error) {
    Fail(error);
    return false;
  }
}

std::optional<PageHistory> LiveHistory::PageDays(int32_t days, const LinkCheck& links) {
  HistoryStore* store = Store();
  if (store == nullptr) return std::nullopt;
  try {
    const TrendsReport& trends = Trends(*store, days, links);
    const PastDays* past = ReadAhead();
    // The page's days are unset when the reading ahead was planned without the page; the page is
    // then read wholly from the store.
    if (past != nullptr && past->page_days) {
      return HistoryForPage(*store, day_, trends, *past->page_days);
    }
    return HistoryForPage(*store, day_, trends);
  } catch (const DatabaseError& error) {
    Fail(error);
    return std::nullopt;
  }
}

std::optional<NameHistories> LiveHistory::NamePageDays() {
  HistoryStore* store = Store();
  if (store == nullptr) return std::nullopt;
  try {
    std::optional<NameHistories> past;
    if (reading_names_ahead_.valid()) {
      try {
        past = std::move(reading_names_ahead_.Get());
      } catch (...) {
        // Read here instead, as for ReadAhead.
      }
      reading_names_ahead_ = {};
    }
    // The days read ahead end before the backup day, which is added through the main connection,
    // where the open transaction is visible.
    if (past) return ReadNameHistories(*store, *past);
    return ReadNameHistories(*store, NamePageRange(day_));
  } catch (const DatabaseError& error) {
    Fail(error);
    return std::nullopt;
  }
}

}  // namespace hubtally
