// A small owner of an SQLite 3 database and its prepared statements. Values
// always go in bound to a statement, never written into the SQL text, so no
// text from a log can change what a statement does. Texts are bound with
// their exact byte length: NUL bytes and bytes above 127 go in and come
// back unchanged.
//
// A failing call throws DatabaseError with SQLite's primary result code and
// its message; the day history catches it where a failure is reported.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace hubtally {

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }  // SQLite's primary result code (SQLITE_BUSY, ...)

 private:
  int code_;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  SqliteStatement(SqliteStatement&& other) noexcept
      : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // Parameters are numbered from 1, as in SQL's "?1".
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, int32_t value) { return Bind(index, int64_t{value}); }
  SqliteStatement& BindNull(int index);

  // One step: true while it yields a row, false once done.
  bool Step();
  // Runs a statement that yields no row to its end, then makes it ready again.
  void Run();
  // Makes it ready to run again with new values.
  void Reset();

  // Columns of the current row, numbered from 0.
  std::string_view Text(int column) const;
  int64_t Integer(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  // Opens the database at `path`, creating it when absent; a file the
  // process may not write is opened for reading only, and a change then
  // fails with SQLITE_READONLY. While another connection holds a lock, each
  // statement waits up to `busy_timeout` before it fails with SQLITE_BUSY.
  SqliteDatabase(const std::string& path, std::chrono::milliseconds busy_timeout);
  // Opens a database that is there already, failing with SQLITE_CANTOPEN
  // when it is not; as above otherwise.
  struct ExistingOnly {};
  SqliteDatabase(const std::string& path, std::chrono::milliseconds busy_timeout, ExistingOnly);
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  // Runs SQL that takes no value and yields no row (schema, pragmas).
  void Execute(const char* sql);
  SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
  // Whether a transaction is open on this connection.
  bool InTransaction() const;
  // Leaves a write-ahead log as it is when the connection closes, the last
  // one included, instead of copying it into the database file first.
  void KeepLogAtClose();

 private:
  SqliteDatabase(const std::string& path, std::chrono::milliseconds busy_timeout, int flags);

  sqlite3* db_ = nullptr;
};

// One transaction: begun at construction (taking the write lock at once, so
// a busy database fails before any work is done), committed by Commit(),
// rolled back when left without it. Inside another transaction it is a
// savepoint of that one: its work is kept or undone with the outer one.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db);
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  ~SqliteTransaction();

  void Commit();

 private:
  SqliteDatabase& db_;
  bool nested_;
  bool open_ = true;
};

}  // namespace hubtally
