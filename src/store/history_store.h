// The day history: an SQLite 3 database of the tallies of past days, one row
// per tally record of each day, which the trends report reads and a sysop
// may query with the sqlite3 shell. The tables are its interface:
//
//   echo_day(day, echo, network, imported, exported, dupes)
//   node_day(day, node, connections, messages_in, messages_out, bytes_in, bytes_out)
//   mailer_day(day, mailer, seen)
//   address_day(day, zone, net, node, network, seen)
//   hour_day(day, hour, answered, polled)   sessions answered and polls made by hour
//   recorded_day(day, mode, rows, recorded_at)   which mode was recorded for which day
//
// `day` is 'YYYY-MM-DD'; mode is 'E', 'N', 'M', 'T' or 'H' (the hours); recorded_at is the
// UTC moment of the recording, 'YYYY-MM-DD HH:MM:SS'. Texts are the tally
// files' bytes, unchanged (stored as TEXT of their exact length), counts the
// true counts (the tally files' 32-bit values with what their wrap took off
// added back; SQLite's INTEGER holds 64 bits). The schema's version is PRAGMA
// user_version; a history of version 1 (without hour_day) is brought up to
// version 2 when it is opened for recording, in one transaction.
//
// Recording a mode for a day replaces whatever the day held for that mode,
// in one transaction (or as part of a caller's transaction around several
// modes): a killed run leaves every committed day whole. The database keeps
// a write-ahead log (history.db-wal beside it while a run has it open, and
// after a run that left its day to the next run's fold).
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar_day.h"
#include "store/address_store.h"
#include "store/echo_store.h"
#include "store/mailer_store.h"
#include "store/node_store.h"
#include "store/session_hours.h"
#include "store/sqlite_database.h"

namespace hubtally {

inline constexpr int32_t kHistorySchemaVersion = 2;

// The four tallies a day holds, and its sessions by hour, named as
// recorded_day.mode names them.
enum class HistoryMode : char {
  kEcho = 'E',
  kNodes = 'N',
  kMailers = 'M',
  kAddresses = 'T',
  kHours = 'H'
};

class HistoryStore {
 public:
  // Opens the history at `path`, creating it with its schema when it is new.
  // Throws DatabaseError when the file is no history of a schema this
  // version knows, or the database fails.
  HistoryStore(const std::string& path, std::chrono::milliseconds busy_timeout);

  // Opens a history that is there already, to read it while another
  // connection (of this process, say) records into it: nothing the history
  // holds is created or changed through this one. Throws DatabaseError unless the history is
  // of this version's schema and keeps its write-ahead log, under which the
  // reader and the writer never wait for each other.
  static HistoryStore ForReading(const std::string& path, std::chrono::milliseconds busy_timeout);

  // Replaces the day's rows of one mode with `tallies`, in one transaction.
  void Record(CalendarDay day, std::span<const EchoTally> tallies);
  void Record(CalendarDay day, std::span<const NodeTally> tallies);
  void Record(CalendarDay day, std::span<const MailerTally> tallies);
  void Record(CalendarDay day, std::span<const AddressTally> tallies);
  // The day's sessions by hour: a row for each hour that had one, and one
  // without an hour (NULL) for those whose stamp could not be read.
  void Record(CalendarDay day, const SessionHours& hours);

  // Copies what the write-ahead log holds into the database file, as far
  // as it can without waiting for another connection, so that the one that
  // closes the history last has that much less to copy and wait for. What
  // the history holds stays as it is. Throws DatabaseError.
  void FoldInTheLog();

  // Leaves the days this connection commits in the write-ahead log, for a
  // later FoldInTheLog (the next run's reading thread) or the close of a
  // connection that folds: neither a commit nor this connection's close then
  // copies the log into the database file or waits for the disk. A log left
  // unfolded this way is folded by a commit once it holds some weeks of days.
  // Throws DatabaseError.
  void LeaveTheLogToFold();

  // The modes recorded for the day, in the order E, N, M, T, H.
  std::vector<HistoryMode> RecordedModes(CalendarDay day);

  // Reads the whole database through (PRAGMA quick_check). Throws
  // DatabaseError, as damaged, when a page or an index is not as SQLite
  // wrote it, though no query so far has read that far.
  void CheckPages();

  SqliteDatabase& database() { return db_; }

 private:
  // Runs `insert_rows` between the removal of the day's old rows of `mode`
  // from `table` and the day's mark, all in one transaction.
  template <class InsertRows>
  void Replace(CalendarDay day, HistoryMode mode, std::string_view table, size_t rows,
               InsertRows insert_rows);

  struct ReadingOnly {};
  HistoryStore(const std::string& path, std::chrono::milliseconds busy_timeout, ReadingOnly);

  SqliteDatabase db_;
};

// The sysop's words for a failure of the history database.
std::string HistoryProblemText(const DatabaseError& error);

}  // namespace hubtally
