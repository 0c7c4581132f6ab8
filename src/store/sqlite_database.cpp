#include "store/sqlite_database.h"

#include <sqlite3.h>

#include <limits>

namespace hubtally {
namespace {

// SQLite's message for the connection's last error, with its primary code.
[[noreturn]] void Fail(sqlite3* db, int code) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw DatabaseError(code & 0xff, message);
}

void Check(sqlite3* db, int code) {
  if (code != SQLITE_OK) Fail(db, code);
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sql.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    throw DatabaseError(SQLITE_TOOBIG, "statement too long");
  }
  Check(db_,
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // An empty view may have no data; SQLite reads a null pointer as NULL, not ''.
  const char* bytes = text.empty() ? "" : text.data();
  Check(db_,
        sqlite3_bind_text64(statement_, index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  Check(db_, sqlite3_bind_int64(statement_, index, value));
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  Check(db_, sqlite3_bind_null(statement_, index));
  return *this;
}

bool SqliteStatement::Step() {
  int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  sqlite3_reset(statement_);
  Fail(db_, code);
}

void SqliteStatement::Run() {
  while (Step()) {
  }
  Reset();
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::string_view SqliteStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_, column);
  // The length is asked after the text, as SQLite requires for the two to agree.
  int size = sqlite3_column_bytes(statement_, column);
  if (text == nullptr) return {};
  return std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

int64_t SqliteStatement::Integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

SqliteDatabase::SqliteDatabase(const std::string& path, std::chrono::milliseconds busy_timeout)
    : SqliteDatabase(path, busy_timeout, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {}

SqliteDatabase::SqliteDatabase(const std::string& path, std::chrono::milliseconds busy_timeout,
                               ExistingOnly)
    : SqliteDatabase(path, busy_timeout, SQLITE_OPEN_READWRITE) {}

// Each connection is used by one thread at a time: SQLite's own mutexes
// around it are left out.
SqliteDatabase::SqliteDatabase(const std::string& path, std::chrono::milliseconds busy_timeout,
                               int flags) {
  flags |= SQLITE_OPEN_NOMUTEX;
  int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    DatabaseError error(code & 0xff, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    sqlite3_close(db_);
    db_ = nullptr;
    throw error;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout.count()));
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

void SqliteDatabase::Execute(const char* sql) {
  Check(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

bool SqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteDatabase::KeepLogAtClose() {
  Check(db_, sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr));
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db), nested_(db.InTransaction()) {
  db_.Execute(nested_ ? "SAVEPOINT inner" : "BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (!open_) return;
  try {
    db_.Execute(nested_ ? "ROLLBACK TO inner; RELEASE inner" : "ROLLBACK");
  } catch (const DatabaseError&) {
    // SQLite may already have rolled the transaction back after the error
    // that brought us here; there is nothing left to undo.
  }
}

void SqliteTransaction::Commit() {
  db_.Execute(nested_ ? "RELEASE inner" : "COMMIT");
  open_ = false;
}

}  // namespace hubtally
