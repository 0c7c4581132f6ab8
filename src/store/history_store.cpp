#include "store/history_store.h"

#include <sqlite3.h>

namespace hubtally {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE echo_day(day TEXT NOT NULL, echo TEXT NOT NULL, network TEXT NOT NULL,
                      imported INTEGER NOT NULL, exported INTEGER NOT NULL,
                      dupes INTEGER NOT NULL);
CREATE INDEX echo_day_by_day ON echo_day(day);
CREATE INDEX echo_day_by_echo ON echo_day(echo, day);
CREATE TABLE node_day(day TEXT NOT NULL, node TEXT NOT NULL, connections INTEGER NOT NULL,
                      messages_in INTEGER NOT NULL, messages_out INTEGER NOT NULL,
                      bytes_in INTEGER NOT NULL, bytes_out INTEGER NOT NULL);
CREATE INDEX node_day_by_day ON node_day(day);
CREATE INDEX node_day_by_node ON node_day(node, day);
CREATE TABLE mailer_day(day TEXT NOT NULL, mailer TEXT NOT NULL, seen INTEGER NOT NULL);
CREATE INDEX mailer_day_by_day ON mailer_day(day);
CREATE INDEX mailer_day_by_mailer ON mailer_day(mailer, day);
CREATE TABLE address_day(day TEXT NOT NULL, zone INTEGER NOT NULL, net INTEGER NOT NULL,
                         node INTEGER NOT NULL, network TEXT NOT NULL, seen INTEGER NOT NULL);
CREATE INDEX address_day_by_day ON address_day(day);
CREATE INDEX address_day_by_network ON address_day(network, day);
CREATE TABLE recorded_day(day TEXT NOT NULL, mode TEXT NOT NULL, rows INTEGER NOT NULL,
                          recorded_at TEXT NOT NULL, PRIMARY KEY (day, mode));
)sql";

// The step from version 1 to version 2: the sessions by hour. A new history
// is made as version 1 and taken through it at once, so that a new one and
// one brought up from version 1 are the same.
constexpr const char* kStepToVersion2 = R"sql(
CREATE TABLE hour_day(day TEXT NOT NULL, hour INTEGER CHECK (hour BETWEEN 0 AND 23),
                      answered INTEGER NOT NULL, polled INTEGER NOT NULL);
CREATE INDEX hour_day_by_day ON hour_day(day, hour);
PRAGMA user_version = 2;
)sql";

// A code of our own, outside SQLite's, for a database that holds no history
// this version can use.
constexpr int kUnknownSchema = -1;

int32_t SchemaVersion(SqliteDatabase& db) {
  SqliteStatement version = db.Prepare("PRAGMA user_version");
  return version.Step() ? static_cast<int32_t>(version.Integer(0)) : 0;
}

bool HasAnyTable(SqliteDatabase& db) {
  return db.Prepare("SELECT 1 FROM sqlite_schema LIMIT 1").Step();
}

// Refuses a database whose schema version is not this version's.
void RefuseOtherVersions(int32_t version) {
  if (version != kHistorySchemaVersion) {
    throw DatabaseError(kUnknownSchema, "has schema version " + std::to_string(version) +
                                            ", which this version of hubtally does not know (it "
                                            "knows version " +
                                            std::to_string(kHistorySchemaVersion) + ")");
  }
}

// Gives a new database its schema and brings one of version 1 up to this
// version, each in one transaction; accepts one of our version; refuses the
// rest before anything is written to them.
void OpenSchema(SqliteDatabase& db) {
  int32_t version = SchemaVersion(db);
  if (version == 0 || version == 1) {
    SqliteTransaction transaction(db);
    // Checked again under the write lock: another run may have just made
    // or moved it.
    version = SchemaVersion(db);
    if (version == 0 && HasAnyTable(db)) {
      throw DatabaseError(kUnknownSchema, "holds tables of another kind, not a day history");
    }
    if (version == 0) db.Execute(kSchema);
    if (version == 0 || version == 1) {
      db.Execute(kStepToVersion2);
      transaction.Commit();
      return;
    }
  }
  RefuseOtherVersions(version);
}

}  // namespace

HistoryStore::HistoryStore(const std::string& path, std::chrono::milliseconds busy_timeout)
    : db_(path, busy_timeout) {
  OpenSchema(db_);
  // A write-ahead log: a commit appends to it without waiting for the disk
  // (the database file is brought up to date at checkpoints), so a year of
  // days imported one transaction each costs little more than the modes.
  // A killed run still leaves every committed day; a power cut may lose the
  // last few, never the database. The log is folded back in and removed
  // when the last connection closes.
  db_.Execute("PRAGMA journal_mode = WAL");
  db_.Execute("PRAGMA synchronous = NORMAL");
  // A day dirties about a page per name of each name index (1,200 pages,
  // 5 MB, on a busy hub): a cache that holds them all keeps SQLite from
  // spilling them into the log before the commit and reading them back.
  db_.Execute("PRAGMA cache_size = -16384");
}

HistoryStore HistoryStore::ForReading(const std::string& path,
                                      std::chrono::milliseconds busy_timeout) {
  return HistoryStore(path, busy_timeout, ReadingOnly{});
}

HistoryStore::HistoryStore(const std::string& path, std::chrono::milliseconds busy_timeout,
                           ReadingOnly)
    : db_(path, busy_timeout, SqliteDatabase::ExistingOnly{}) {
  db_.Execute("PRAGMA query_only = ON");
  RefuseOtherVersions(SchemaVersion(db_));  // a history not made yet included
  SqliteStatement journal = db_.Prepare("PRAGMA journal_mode");
  if (!journal.Step() || journal.Text(0) != "wal") {
    throw DatabaseError(kUnknownSchema, "keeps no write-ahead log");
  }
}

template <class InsertRows>
void HistoryStore::Replace(CalendarDay day, HistoryMode mode, std::string_view table, size_t rows,
                           InsertRows insert_rows) {
  const std::string day_text = day.Text();
  const char mode_text[] = {static_cast<char>(mode), '\0'};
  SqliteTransaction transaction(db_);
  // The table name is one of our four constants, never a text from a log.
  db_.Prepare("DELETE FROM " + std::string(table) + " WHERE day = ?1").Bind(1, day_text).Run();
  insert_rows(day_text);
  db_.Prepare(
         "INSERT OR REPLACE INTO recorded_day(day, mode, rows, recorded_at) "
         "VALUES (?1, ?2, ?3, datetime('now'))")
      .Bind(1, day_text)
      .Bind(2, std::string_view(mode_text, 1))
      .Bind(3, static_cast<int64_t>(rows))
      .Run();
  transaction.Commit();
}

void HistoryStore::Record(CalendarDay day, std::span<const EchoTally> tallies) {
  Replace(day, HistoryMode::kEcho, "echo_day", tallies.size(), [&](const std::string& d) {
    SqliteStatement insert = db_.Prepare(
        "INSERT INTO echo_day(day, echo, network, imported, exported, dupes) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const EchoTally& t : tallies) {
      const TrueEchoCounts counts = t.true_counts();
      insert.Bind(1, d).Bind(2, t.echo).Bind(3, t.network);
      insert.Bind(4, counts.imported).Bind(5, counts.exported).Bind(6, counts.dupes).Run();
    }
  });
}

void HistoryStore::Record(CalendarDay day, std::span<const NodeTally> tallies) {
  Replace(day, HistoryMode::kNodes, "node_day", tallies.size(), [&](const std::string& d) {
    SqliteStatement insert = db_.Prepare(
        "INSERT INTO node_day(day, node, connections, messages_in, messages_out, bytes_in, "
        "bytes_out) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (const NodeTally& t : tallies) {
      const TrueNodeCounts counts = t.true_counts();
      insert.Bind(1, d).Bind(2, t.node).Bind(3, counts.connections).Bind(4, counts.messages_in);
      insert.Bind(5, counts.messages_out).Bind(6, counts.bytes_in).Bind(7, counts.bytes_out).Run();
    }
  });
}

void HistoryStore::Record(CalendarDay day, std::span<const MailerTally> tallies) {
  Replace(day, HistoryMode::kMailers, "mailer_day", tallies.size(), [&](const std::string& d) {
    SqliteStatement insert =
        db_.Prepare("INSERT INTO mailer_day(day, mailer, seen) VALUES (?1, ?2, ?3)");
    for (const MailerTally& t : tallies) {
      insert.Bind(1, d).Bind(2, t.mailer).Bind(3, t.true_seen()).Run();
    }
  });
}

void HistoryStore::Record(CalendarDay day, std::span<const AddressTally> tallies) {
  Replace(day, HistoryMode::kAddresses, "address_day", tallies.size(), [&](const std::string& d) {
    SqliteStatement insert = db_.Prepare(
        "INSERT INTO address_day(day, zone, net, node, network, seen) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const AddressTally& t : tallies) {
      insert.Bind(1, d).Bind(2, t.zone).Bind(3, t.net).Bind(4, t.node);
      insert.Bind(5, t.network).Bind(6, t.true_seen()).Run();
    }
  });
}

void HistoryStore::Record(CalendarDay day, const SessionHours& hours) {
  // A row for each hour with a session; the sessions whose stamp could not
  // be read, when there were any, in a row of their own without an hour.
  size_t rows = hours.answered_unstamped + hours.polled_unstamped > 0 ? 1 : 0;
  for (int32_t h = 0; h < kHoursOfDay; ++h) rows += hours.sessions(h) > 0 ? 1 : 0;
  Replace(day, HistoryMode::kHours, "hour_day", rows, [&](const std::string& d) {
    SqliteStatement insert =
        db_.Prepare("INSERT INTO hour_day(day, hour, answered, polled) VALUES (?1, ?2, ?3, ?4)");
    for (int32_t h = 0; h < kHoursOfDay; ++h) {
      if (hours.sessions(h) == 0) continue;
      const auto at = static_cast<size_t>(h);
      insert.Bind(1, d).Bind(2, int64_t{h}).Bind(3, hours.answered[at]).Bind(4, hours.polled[at]);
      insert.Run();
    }
    if (hours.answered_unstamped + hours.polled_unstamped > 0) {
      insert.Bind(1, d).BindNull(2).Bind(3, hours.answered_unstamped);
      insert.Bind(4, hours.polled_unstamped).Run();
    }
  });
}

void HistoryStore::FoldInTheLog() { db_.Execute("PRAGMA wal_checkpoint(PASSIVE)"); }

void HistoryStore::LeaveTheLogToFold() {
  db_.KeepLogAtClose();
  // SQLite folds the log at the commit that takes it past this many pages
  // (1,000 by default, less than a busy hub's day): about two weeks of days.
  db_.Execute("PRAGMA wal_autocheckpoint = 16384");
}

std::vector<HistoryMode> HistoryStore::RecordedModes(CalendarDay day) {
  static constexpr std::string_view kModes = "ENMTH";
  SqliteStatement select =
      db_.Prepare("SELECT mode FROM recorded_day WHERE day = ?1 ORDER BY instr('ENMTH', mode)");
  select.Bind(1, day.Text());
  std::vector<HistoryMode> modes;
  while (select.Step()) {
    const std::string_view mode = select.Text(0);
    // A row a sysop's tool wrote with another mode is none of the four.
    if (mode.size() == 1 && kModes.find(mode[0]) != std::string_view::npos) {
      modes.push_back(static_cast<HistoryMode>(mode[0]));
    }
  }
  return modes;
}

void HistoryStore::CheckPages() {
  SqliteStatement check = db_.Prepare("PRAGMA quick_check");
  // One row "ok", or a row for each fault found.
  if (check.Step() && check.Text(0) != "ok") {
    throw DatabaseError(SQLITE_CORRUPT, std::string(check.Text(0)));
  }
}

std::string HistoryProblemText(const DatabaseError& error) {
  switch (error.code()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "is locked by another program";
    case SQLITE_READONLY:
      return "is read-only";
    case SQLITE_CORRUPT:
      return "is damaged (" + std::string(error.what()) + ")";
    case SQLITE_NOTADB:
      return "is not an SQLite database";
    case kUnknownSchema:
      return error.what();
    case SQLITE_CANTOPEN:
      return "cannot be opened (" + std::string(error.what()) + ")";
    default:
      return "failed: " + std::string(error.what());
  }
}

}  // namespace hubtally
