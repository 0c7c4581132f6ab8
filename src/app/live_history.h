// The day history and the trends report during a normal run with History=
// set. A run records its backup day only when it runs the L mode, and only
// once the L mode has moved every log: the day as the L mode leaves its day
// directory, each of the four modes as `history import --replace` records
// that directory. The day goes into a transaction before the outputs beyond
// the reports, so that the trends report and the page read it, and is
// committed after the L mode; an L mode that fails or is killed leaves the
// day as it was. A run without L records nothing. The database is opened at
// its first use; once it has failed (locked, read-only, damaged, of an
// unknown schema) it is reported once and left alone for the rest of the run.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/modes.h"
#include "app/output_problems.h"
#include "base/calendar_day.h"
#include "base/executor.h"
#include "publish/page_history.h"
#include "report/page.h"
#include "report/trends_report.h"
#include "store/history_queries.h"
#include "store/history_store.h"
#include "store/name_history.h"

namespace hubtally {

// What the run knows of its expected links: Link= and the nodes with
// connections in its node report, when the N mode ran.
LinkCheck LinkCheckOfRun(const Settings& settings, const RunOutcome& outcome);

class LiveHistory {
 public:
  // `day` is the backup day; `problems` hears of every failure. A day read
  // from its logs is read on `workers`.
  LiveHistory(const Settings& settings, const std::string& run_dir, CalendarDay day,
              OutputProblems& problems, Executor& workers);

  bool enabled() const { return !path_.empty(); }

  // The ModeHooks `done` callback: opens the history once the first mode
  // is done, and starts the reading ahead.
  void ModeDone();

  // For a run with L, before the outputs beyond the reports: records the
  // backup day as the L mode will leave its day directory, in a transaction
  // that CommitBackupDay commits. A mode the run ran comes from the run's
  // own tallies when the day directory holds no log yet (the L mode will
  // move into it exactly the logs the run read); every other mode is read
  // from the logs the directory will hold (its own pieces, then the host
  // logs under the names their moves will give them), as the import reads
  // a day directory.
  void RecordBackupDay(const RunContext& run, const RunOutcome& outcome);

  // After the L mode moved every log: commits the backup day and says so
  // in the activity log.
  void CommitBackupDay(ActivityLog& log);

  // A run without L: says in the activity log that the day is not recorded.
  void SayNotRecorded(ActivityLog& log) const;

  // Once the first mode is done, reads what the trends report over `days`
  // days (and with `for_page` the web page) shows of the days before the
  // backup day, as a task on the run's executor with a connection of its
  // own, while the later modes run; with `for_page` the node and echo
  // pages' days too, in a second such task. Only with more than one thread: on one,
  // the task would run at the report's turn all the same. Whatever it fails
  // to read, the report reads itself at its turn; it never reports a problem.
  void ReadPastAhead(int32_t days, bool for_page);

  // Writes the trends report over a window of `days` days into the run
  // directory, its expected links checked as `links` says. Whether it was
  // written.
  bool WriteTrendsReport(const PageTexts& page, int32_t days, const LinkCheck& links);

  // The backup day the run records.
  CalendarDay day() const { return day_; }

  // The history's part of the web page, with the trends report's window of
  // `days` days; nothing once the history has failed.
  std::optional<PageHistory> PageDays(int32_t days, const LinkCheck& links);

  // What needs a look on the backup day as the trends report found it;
  // null until it is made, or once the history has failed.
  const NeedsALook* needs_a_look() const {
    return trends_ && !failed_ ? &trends_->needs_a_look : nullptr;
  }

  // The days of every node and echo for their pages: the last 90 days,
  // ending on the backup day; nothing once the history has failed.
  std::optional<NameHistories> NamePageDays();

 private:
  // What ReadPastAhead reads.
  struct PastDays {
    int32_t days = 0;  // the trends report's window
    TrendsBeforeLastDay trends;
    std::optional<std::vector<DayTotals>> page_days;
  };
  static PastDays ReadPast(const std::string& path, CalendarDay day, int32_t days, bool for_page);
  // The names' days before the backup day, for their pages: a task of its
  // own beside ReadPast's, so that once the modes are done the two run on
  // two threads, the caller's helping (Future::Get), not one after the other.
  static NameHistories ReadNamesPast(const std::string& path, CalendarDay day);
  // Folds the days earlier runs left in the write-ahead log into the
  // database file, on a connection of its own. Whether it could.
  static bool FoldTheLog(const std::string& path);
  // Waits for the fold started once the first mode was done, if any.
  void AwaitTheFold();

  // The open history, or nothing once it has failed.
  HistoryStore* Store();
  void Fail(const DatabaseError& error);
  // Starts the reading ahead planned by ReadPastAhead, if any.
  void StartReadingAhead();
  // What was read ahead, once its thread has ended; nothing when it failed
  // or never started.
  const PastDays* ReadAhead();
  TrendsBeforeLastDay BeforeLastDay(HistoryStore& store, int32_t days);
  // The trends report, made at its first use. Throws DatabaseError.
  const TrendsReport& Trends(HistoryStore& store, int32_t days, const LinkCheck& links);

  std::string shown_path_;  // as set in qvx.ini, for messages
  std::string path_;
  std::string run_dir_;
  CalendarDay day_;
  OutputProblems& problems_;
  Executor& workers_;
  // The open history and, from RecordBackupDay on, the backup day's
  // transaction on it, which goes first (rolled back unless committed)
  // whenever the history goes.
  struct OpenHistory {
    OpenHistory(const std::string& path, std::chrono::milliseconds busy_timeout)
        : store(path, busy_timeout) {}
    HistoryStore store;
    std::optional<SqliteTransaction> backup_day;
  };
  std::optional<OpenHistory> open_;
  std::optional<TrendsReport> trends_;  // made once, for the report and the page
  struct ReadAheadPlan {
    int32_t days;
    bool for_page;
  };
  std::optional<ReadAheadPlan> read_ahead_plan_;  // until it is started
  Future<bool> folding_;
  Future<PastDays> reading_ahead_;
  std::optional<PastDays> read_ahead_;
  Future<NameHistories> reading_names_ahead_;
  bool failed_ = false;
};

}  // namespace hubtally
