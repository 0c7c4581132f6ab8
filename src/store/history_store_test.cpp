/*
 * Checks HistoryStore against database files on disk, in a temporary directory that each test gets
 * anew. Tallies go in through Record and come back through RecordedModes or through plain SQL on
 * the store's own connection, which ties the tests to the table and column names as much as to the
 * class. Several tests also open the same path with a bare SqliteDatabase, to prepare a file the
 * store must refuse or upgrade, or to hold a lock against it. The log tests depend on when
 * connections open and close, so the braces around a store are part of the test.
 */
#include "store/history_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

using std::chrono::milliseconds;

// The SQL texts below spell this day as '2026-12-11' and the day before as '2026-12-10', so a
// change here has to be carried into them.
const CalendarDay kDay = *CalendarDay::FromDate(2026, 12, 11);

class HistoryStoreTest : public testing::Test {
 protected:
  std::string Path() const { return dir_ / "history.db"; }

  TempDir dir_;
};

// Texts a remote system may have written: quotes, SQL, a NUL, bytes above
// 127, names as long as the tally files keep.
const std::vector<std::string> kHostileNames = {
    "GENERAL",
    "O'BRIEN\"S",
    "X'); DROP TABLE echo_day; --",
    std::string("NUL\0INSIDE", 10),
    "\xC4\xD6\xFC\xFF\x80\x01",
    std::string(50, 'W'),
    "",
};

TEST_F(HistoryStoreTest, HostileNamesRoundTripUnchangedAndStillMatchPlainQueries) {
  HistoryStore store(Path(), milliseconds(0));
  std::vector<EchoTally> echoes;
  std::vector<MailerTally> mailers;
  int32_t n = 0;
  for (const std::string& name : kHostileNames) {
    // The braces evaluate left to right, so `++n` takes effect before `-n`: the first name gets 1
    // and -1, the second 2 and -2. Distinct counts tie each row to its name, and the negative ones
    // show that a value without wraps is stored with its sign.
    echoes.push_back({name, "fido'net", ++n, -n, 2147483647});
    mailers.push_back({name, n});
  }
  store.Record(kDay, std::span(echoes));
  store.Record(kDay, std::span(mailers));

  SqliteStatement query = store.database().Prepare(
      "SELECT echo, network, imported, exported, dupes FROM echo_day ORDER BY rowid");
  for (const EchoTally& e : echoes) {
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.Text(0), e.echo);
    EXPECT_EQ(query.Text(1), "fido'net");
    EXPECT_EQ(query.Integer(2), e.imported);
    EXPECT_EQ(query.Integer(3), e.exported);
    EXPECT_EQ(query.Integer(4), e.dupes);
  }
  EXPECT_FALSE(query.Step());
  // A user's plain query finds the plain name; the NUL name keeps its length.
  SqliteStatement general = store.database().Prepare(
      "SELECT imported FROM echo_day WHERE echo = 'GENERAL' AND day = '2026-12-11'");
  ASSERT_TRUE(general.Step());
  EXPECT_EQ(general.Integer(0), 1);
  SqliteStatement with_nul =
      store.database().Prepare("SELECT mailer FROM mailer_day WHERE mailer = ?1");
  // Bound with all its ten bytes. A text that ended at the NUL would be kept as three bytes, and
  // the size check below would fail.
  with_nul.Bind(1, kHostileNames[3]);
  ASSERT_TRUE(with_nul.Step());
  EXPECT_EQ(with_nul.Text(0).size(), 10u);
}

TEST_F(HistoryStoreTest, RecordingAModeAgainReplacesThatModeOfThatDayOnly) {
  HistoryStore store(Path(), milliseconds(0));
  const CalendarDay other = kDay.Plus(-1);
  std::vector<NodeTally> first = {{"1:2/3", 1, 2, 3, 4, 5}, {"0:0/0", 6, 0, 0, 0, 0}};
  std::vector<NodeTally> second = {{"1:2/3", 9, 9, 9, 9, 9}};
  std::vector<MailerTally> mailers = {{"binkd", 4}};
  store.Record(kDay, std::span(first));
  store.Record(other, std::span(first));
  store.Record(kDay, std::span(mailers));
  // The first of these shrinks the day from two nodes to one, so a row left over from `first`
  // would show; the second repeats the same tallies, which must not add to them.
  store.Record(kDay, std::span(second));
  store.Record(kDay, std::span(second));

  auto count = [&](const char* sql) {
    SqliteStatement q = store.database().Prepare(sql);
    return q.Step() ? q.Integer(0) : -1;
  };
  EXPECT_EQ(count("SELECT COUNT(*) FROM node_day WHERE day = '2026-12-11'"), 1);
  EXPECT_EQ(count("SELECT connections FROM node_day WHERE day = '2026-12-11'"), 9);
  EXPECT_EQ(count("SELECT COUNT(*) FROM node_day WHERE day = '2026-12-10'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM mailer_day"), 1);
  // One mark for N and one for M: recording the nodes three times replaced the mark as well as the
  // rows.
  EXPECT_EQ(count("SELECT COUNT(*) FROM recorded_day WHERE day = '2026-12-11'"), 2);
  EXPECT_EQ(count("SELECT rows FROM recorded_day WHERE day = '2026-12-11' AND mode = 'N'"), 1);
  // Mailers recorded after nodes: the modes still come in the order E, N, M, T.
  using Modes = std::vector<HistoryMode>;
  EXPECT_EQ(store.RecordedModes(kDay), (Modes{HistoryMode::kNodes, HistoryMode::kMailers}));
  EXPECT_EQ(store.RecordedModes(other), Modes{HistoryMode::kNodes});
  EXPECT_EQ(store.RecordedModes(kDay.Plus(1)), Modes{});
}

TEST_F(HistoryStoreTest, RowsOfRecordedDayThatNameNoModeAreNoneOfTheFour) {
  HistoryStore store(Path(), milliseconds(0));
  std::vector<MailerTally> mailers = {{"binkd", 4}};
  store.Record(kDay, std::span(mailers));
  // As another program might have written them.
  store.database().Execute(
      "INSERT INTO recorded_day VALUES ('2026-12-11', '', 0, ''), ('2026-12-11', 'EN', 0, ''), "
      "('2026-12-11', 'X', 0, ''), ('2026-12-11', 'e', 0, '')");
  // 'EN' begins with a valid letter and 'e' differs only in case, so the mode text has to match
  // whole and exactly.
  EXPECT_EQ(store.RecordedModes(kDay), std::vector<HistoryMode>{HistoryMode::kMailers});
}

TEST_F(HistoryStoreTest, AnEmptyTallyStillMarksTheDayRecorded) {
  HistoryStore store(Path(), milliseconds(0));
  // With no rows in address_day, the mark in recorded_day is all that tells a quiet day from one
  // never recorded.
  store.Record(kDay, std::span<const AddressTally>());
  EXPECT_EQ(store.RecordedModes(kDay), std::vector<HistoryMode>{HistoryMode::kAddresses});
}

// The tally files wrap at 32 bits; the history holds what was counted.
TEST_F(HistoryStoreTest, EveryModeIsRecordedWithItsTrueCounts) {
  HistoryStore store(Path(), milliseconds(0));
  std::vector<EchoTally> echoes = {{"BUSY", "fidonet", -5, 7, 1}};
  // The true count is the 32-bit value plus 4294967296 for each wrap: -5 with one wrap is
  // 4294967291, and 7 with two is 8589934599.
  echoes[0].wraps = {1, 2, 0};
  std::vector<NodeTally> nodes = {{"1:2/3", 1, 2, 3, INT32_MIN, -1}};
  // bytes_in is the lowest 32-bit value with one wrap, -2147483648 + 4294967296 = 2147483648, the
  // first count too large for a signed 32-bit integer.
  nodes[0].wraps = {0, 1, 0, 1, 3};
  std::vector<MailerTally> mailers = {{"binkd", -1}};
  mailers[0].wraps = 1;
  std::vector<AddressTally> addresses = {{1, 2, 3, "fidonet", 0, 1}};
  addresses[0].wraps = 4;
  store.Record(kDay, std::span(echoes));
  store.Record(kDay, std::span(nodes));
  store.Record(kDay, std::span(mailers));
  store.Record(kDay, std::span(addresses));
  auto row = [&](const char* sql, int columns) {
    SqliteStatement query = store.database().Prepare(sql);
    std::vector<int64_t> values;
    if (query.Step()) {
      for (int column = 0; column < columns; ++column) values.push_back(query.Integer(column));
    }
    return values;
  };
  const int64_t k2To32 = int64_t{1} << 32;
  EXPECT_EQ(row("SELECT imported, exported, dupes FROM echo_day", 3),
            (std::vector<int64_t>{k2To32 - 5, 2 * k2To32 + 7, 1}));
  EXPECT_EQ(
      row("SELECT connections, messages_in, messages_out, bytes_in, bytes_out FROM node_day", 5),
      (std::vector<int64_t>{1, k2To32 + 2, 3, k2To32 / 2, 3 * k2To32 - 1}));
  EXPECT_EQ(row("SELECT seen FROM mailer_day", 1), (std::vector<int64_t>{k2To32 - 1}));
  EXPECT_EQ(row("SELECT seen FROM address_day", 1), (std::vector<int64_t>{4 * k2To32}));
}

TEST_F(HistoryStoreTest, ANewDatabaseGetsTheSchemaVersionAndReopens) {
  { HistoryStore store(Path(), milliseconds(0)); }
  HistoryStore again(Path(), milliseconds(0));
  SqliteStatement version = again.database().Prepare("PRAGMA user_version");
  ASSERT_TRUE(version.Step());
  EXPECT_EQ(version.Integer(0), kHistorySchemaVersion);
}

TEST_F(HistoryStoreTest, ADaysHoursAreARowAnHourWithSessionsAndOneForTheUnstamped) {
  HistoryStore store(Path(), milliseconds(0));
  SessionHours hours;
  hours.answered[0] = 3;
  hours.polled[0] = 1;
  hours.polled[13] = 2;
  hours.answered[23] = int64_t{1} << 40;  // past 32 bits
  hours.polled_unstamped = 5;
  store.Record(kDay.Plus(-1), SessionHours{});  // a day recorded without a session
  store.Record(kDay, SessionHours{});
  store.Record(kDay, hours);  // replaces
  std::vector<std::string> rows;
  // The row without an hour holds NULL, which coalesce turns into -1 so that it can be read as an
  // integer and sorts before hour 0.
  SqliteStatement query = store.database().Prepare(
      "SELECT day, coalesce(hour, -1), answered, polled FROM hour_day ORDER BY 2");
  while (query.Step()) {
    rows.push_back(std::string(query.Text(0)) + " " + std::to_string(query.Integer(1)) + " " +
                   std::to_string(query.Integer(2)) + " " + std::to_string(query.Integer(3)));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"2026-12-11 -1 0 5", "2026-12-11 0 3 1",
                                            "2026-12-11 13 0 2", "2026-12-11 23 1099511627776 0"}));
  SqliteStatement marks =
      store.database().Prepare("SELECT day, rows FROM recorded_day WHERE mode = 'H' ORDER BY day");
  std::vector<std::string> recorded;
  while (marks.Step()) {
    recorded.push_back(std::string(marks.Text(0)) + " " + std::to_string(marks.Integer(1)));
  }
  // Four rows: the hours 0, 13 and 23, and the one for the unstamped polls. The day before has
  // none and is marked all the same.
  EXPECT_EQ(recorded, (std::vector<std::string>{"2026-12-10 0", "2026-12-11 4"}));
  EXPECT_EQ(store.RecordedModes(kDay), std::vector<HistoryMode>{HistoryMode::kHours});
}

TEST_F(HistoryStoreTest, AVersionOneHistoryIsBroughtUpToTwoInOneStepAndKeepsItsRows) {
  {
    // The dump is loaded through a bare connection, since a HistoryStore would create the current
    // schema. The reader is tried before the upgrading store, as afterwards the file would be
    // version 2 and no longer show the refusal.
    SqliteDatabase db(Path(), milliseconds(0));
    const std::string dump =
        TempDir::ReadFile(std::string(HUBTALLY_SOURCE_DIR) + "/tests/history/version-1.sql");
    db.Execute(dump.c_str());
  }
  auto count = [&](SqliteDatabase& db, const char* sql) {
    SqliteStatement q = db.Prepare(sql);
    return q.Step() ? q.Integer(0) : -1;
  };
  {
    // A reading connection takes it as it is, and refuses it.
    EXPECT_THROW(HistoryStore::ForReading(Path(), milliseconds(0)), DatabaseError);
  }
  {
    HistoryStore store(Path(), milliseconds(0));
    SqliteDatabase& db = store.database();
    EXPECT_EQ(count(db, "PRAGMA user_version"), 2);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM node_day"), 10);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM recorded_day"), 4);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM hour_day"), 0);
    EXPECT_EQ(store.RecordedModes(*CalendarDay::FromText("2026-12-01")).size(), 4u);
    store.Record(kDay, SessionHours{});
  }
  // Opened again, it is simply version 2.
  HistoryStore again(Path(), milliseconds(0));
  // The dump's four marks and the one for the hours recorded above; a second upgrade that emptied
  // or refilled the table would change the count.
  EXPECT_EQ(count(again.database(), "SELECT COUNT(*) FROM recorded_day"), 5);
}

TEST_F(HistoryStoreTest, AStepThatFailsHalfWayLeavesTheHistoryAtVersionOne) {
  {
    SqliteDatabase db(Path(), milliseconds(0));
    const std::string dump =
        TempDir::ReadFile(std::string(HUBTALLY_SOURCE_DIR) + "/tests/history/version-1.sql");
    db.Execute(dump.c_str());
    // The step's index would be made after its table: a name taken stops it there.
    db.Execute("CREATE TABLE hour_day_by_day(x)");
  }
  // Tables and indexes share one set of names in SQLite, so making the index fails after hour_day
  // has been created, and the constructor has to undo that as well.
  EXPECT_THROW(HistoryStore(Path(), milliseconds(0)), DatabaseError);
  SqliteDatabase db(Path(), milliseconds(0));
  SqliteStatement version = db.Prepare("PRAGMA user_version");
  ASSERT_TRUE(version.Step());
  EXPECT_EQ(version.Integer(0), 1);
  EXPECT_FALSE(db.Prepare("SELECT 1 FROM sqlite_schema WHERE name = 'hour_day'").Step());
}

// Opens `path` and expects the failure whose sysop text is `problem`.
void ExpectRefused(const std::string& path, const std::string& problem) {
  try {
    HistoryStore store(path, milliseconds(0));
    ADD_FAILURE() << "opened " << path;
  } catch (const DatabaseError& error) {
    EXPECT_EQ(HistoryProblemText(error), problem);
  }
}

TEST_F(HistoryStoreTest, FilesThatHoldNoHistoryOfThisVersionAreRefusedUnchanged) {
  {
    SqliteDatabase db(Path(), milliseconds(0));
    db.Execute("PRAGMA user_version = 3");
  }
  ExpectRefused(Path(),
                "has schema version 3, which this version of hubtally does not know "
                "(it knows version 2)");

  const std::string other = dir_ / "other.db";
  {
    SqliteDatabase db(other, milliseconds(0));
    // user_version stays 0, as in a new file, so only the foreign table tells this database from
    // one the store may fill with its schema.
    db.Execute("CREATE TABLE accounts(name TEXT)");
  }
  ExpectRefused(other, "holds tables of another kind, not a day history");

  dir_.Write("text.db", std::string(4096, 'x'));
  ExpectRefused(dir_ / "text.db", "is not an SQLite database");
  EXPECT_EQ(dir_.Read("text.db"), std::string(4096, 'x'));
}

TEST_F(HistoryStoreTest, ADamagedPageIsReportedAsDamage) {
  {
    HistoryStore store(Path(), milliseconds(0));
    // Enough rows to spread over many pages. The closing brace folds the log, so that they are in
    // the database file when its bytes are read.
    std::vector<EchoTally> echoes(2000, EchoTally{"SOME_ECHO_NAME", "fidonet", 1, 2, 3});
    store.Record(kDay, std::span(echoes));
  }
  // Keep the header page, spoil the rest.
  std::string bytes = dir_.Read("history.db");
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  dir_.Write("history.db", bytes);
  try {
    HistoryStore store(Path(), milliseconds(0));
    // Either this or the opening may throw. Recording no tallies still has to remove the day's
    // 2000 old rows, which leads into the spoiled pages.
    store.Record(kDay, std::span<const EchoTally>());
    ADD_FAILURE() << "a damaged history was written";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(HistoryProblemText(error).substr(0, 10), "is damaged");
  }
}

TEST_F(HistoryStoreTest, ALockHeldElsewhereFailsAfterTheWaitAndLeavesTheDayAsItWas) {
  HistoryStore store(Path(), milliseconds(0));
  std::vector<MailerTally> before = {{"old", 1}};
  store.Record(kDay, std::span(before));
  SqliteDatabase other(Path(), milliseconds(0));
  // Under the write-ahead log this shuts out other writers while readers go on, so the waiting
  // store fails where it needs the write lock.
  other.Execute("BEGIN EXCLUSIVE");

  std::vector<MailerTally> after = {{"new", 2}};
  auto start = std::chrono::steady_clock::now();
  try {
    HistoryStore waiting(Path(), milliseconds(200));
    waiting.Record(kDay, std::span(after));
    ADD_FAILURE() << "recorded under another's lock";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(HistoryProblemText(error), "is locked by another program");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200));
  other.Execute("ROLLBACK");
  SqliteStatement q = store.database().Prepare("SELECT mailer FROM mailer_day");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Text(0), "old");
}

TEST_F(HistoryStoreTest, AReaderSeesWhatIsCommittedWhileTheWriterGoesOnAndChangesNothing) {
  HistoryStore writer(Path(), milliseconds(0));
  std::vector<MailerTally> first = {{"binkd", 1}};
  writer.Record(kDay, std::span(first));

  HistoryStore reader = HistoryStore::ForReading(Path(), milliseconds(0));
  SqliteStatement seen = reader.database().Prepare("SELECT seen FROM mailer_day WHERE day = ?1");
  seen.Bind(1, kDay.Text());
  ASSERT_TRUE(seen.Step());  // a read left open holds its snapshot...
  EXPECT_EQ(seen.Integer(0), 1);
  std::vector<MailerTally> second = {{"binkd", 2}};
  writer.Record(kDay, std::span(second));  // ...and the writer does not wait for it
  // Ends the open read and with it the snapshot; the next Step starts a new one and sees the
  // second recording.
  seen.Reset();
  seen.Bind(1, kDay.Text());
  ASSERT_TRUE(seen.Step());
  EXPECT_EQ(seen.Integer(0), 2);
  seen.Reset();

  try {
    // A day the writer has not recorded, so a mark found for it at the end could only have come
    // through the reader.
    reader.Record(kDay.Plus(1), std::span(first));
    ADD_FAILURE() << "recorded through a reader";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(HistoryProblemText(error), "is read-only");
  }
  EXPECT_TRUE(writer.RecordedModes(kDay.Plus(1)).empty());
}

TEST_F(HistoryStoreTest, AReaderFoldsTheLogIntoTheFileWhileTheWriterKeepsItOpen) {
  HistoryStore writer(Path(), milliseconds(0));
  std::vector<MailerTally> mailers = {{"binkd", 7}};
  writer.Record(kDay, std::span(mailers));
  // The database file alone, as a plain copy would take it, without its log.
  auto file_alone_has_the_day = [&] {
    // Closing the store at the end of the previous call removed copy.db-wal, so no old log is
    // applied to the new bytes.
    dir_.Write("copy.db", dir_.Read("history.db"));
    HistoryStore copy(dir_ / "copy.db", milliseconds(0));
    return !copy.RecordedModes(kDay).empty();
  };
  EXPECT_FALSE(file_alone_has_the_day());

  // The temporary reader closes while `writer` is still open, so it is FoldInTheLog, and not the
  // close of a last connection, that moves the day into the file.
  HistoryStore::ForReading(Path(), milliseconds(0)).FoldInTheLog();
  EXPECT_TRUE(file_alone_has_the_day());
  writer.Record(kDay.Plus(1), std::span(mailers));  // the writer goes on as before
  EXPECT_FALSE(writer.RecordedModes(kDay.Plus(1)).empty());
}

// Nights of a run that leaves its day in the log: the next night's reader
// folds it into the database file before that night records, so the log
// starts over from its beginning and never holds more than a night's pages.
TEST_F(HistoryStoreTest, ADayLeftInTheLogIsKeptAndFoldedBeforeTheNextDayIsRecorded) {
  auto file_alone_has = [&](CalendarDay day) {
    dir_.Write("copy.db", dir_.Read("history.db"));
    HistoryStore copy(dir_ / "copy.db", milliseconds(0));
    return !copy.RecordedModes(day).empty();
  };
  std::vector<EchoTally> echoes;
  for (int32_t n = 0; n < 300; ++n) echoes.push_back({"AREA" + std::to_string(n), "fidonet", n});
  std::vector<uintmax_t> log_sizes;
  for (int32_t night = 0; night < 4; ++night) {
    HistoryStore writer(Path(), milliseconds(0));
    // Has to come before Record: otherwise the writer's close at the end of the night would fold
    // the day in, and the next night's reader would have nothing to show.
    writer.LeaveTheLogToFold();
    // Folds the night before while nothing else uses the log. Once it is folded whole, the next
    // commit can write from its start again instead of adding at its end.
    HistoryStore::ForReading(Path(), milliseconds(0)).FoldInTheLog();
    if (night > 0) {
      EXPECT_TRUE(file_alone_has(kDay.Plus(night - 1))) << night;
    }
    writer.Record(kDay.Plus(night), std::span<const EchoTally>(echoes));
    log_sizes.push_back(std::filesystem::file_size(dir_ / "history.db-wal"));
  }
  // After the last night the day is in the log only, and whole there.
  EXPECT_FALSE(file_alone_has(kDay.Plus(3)));
  {
    // No other connection is open here, so what the reader sees of the last night comes from the
    // log left on disk.
    HistoryStore reader = HistoryStore::ForReading(Path(), milliseconds(0));
    for (int32_t night = 0; night < 4; ++night) {
      EXPECT_EQ(reader.RecordedModes(kDay.Plus(night)).size(), 1u) << night;
    }
  }
  // A log that starts over keeps the size of the largest night (growing a
  // little as the history's trees deepen); one that did not would hold
  // every night's pages one after the other.
  EXPECT_LE(log_sizes[3], log_sizes[2] * 5 / 4) << "the log did not start over";
  // A connection that folds (a history command, a run on one thread)
  // closes it into the file.
  { HistoryStore store(Path(), milliseconds(0)); }
  // SQLite deletes the log when the last connection closes and has folded it whole, so its absence
  // shows that the close did the folding.
  EXPECT_FALSE(dir_.Exists("history.db-wal"));
  EXPECT_TRUE(file_alone_has(kDay.Plus(3)));
}

TEST_F(HistoryStoreTest, AReaderOpensOnlyAHistoryOfThisVersionThatKeepsItsWriteAheadLog) {
  auto refused = [](const std::string& path) {
    try {
      HistoryStore::ForReading(path, milliseconds(0));
      return false;
    } catch (const DatabaseError&) {
      return true;
    }
  };
  EXPECT_TRUE(refused(Path()));
  EXPECT_FALSE(dir_.Exists("history.db")) << "a reader created the history";

  { HistoryStore store(Path(), milliseconds(0)); }
  EXPECT_FALSE(refused(Path()));
  {
    SqliteDatabase db(Path(), milliseconds(0));
    // The journal mode is kept in the file, so it outlasts this connection. The schema is still
    // right, and only the missing log makes the reader refuse.
    db.Execute("PRAGMA journal_mode = DELETE");
  }
  EXPECT_TRUE(refused(Path()));

  const std::string other = dir_ / "other.db";
  {
    SqliteDatabase db(other, milliseconds(0));
    // With the log in place the journal mode is no reason to refuse, which leaves the foreign
    // schema as the only one.
    db.Execute("PRAGMA journal_mode = WAL");
    db.Execute("CREATE TABLE accounts(name TEXT)");
  }
  EXPECT_TRUE(refused(other));
}

}  // namespace
}  // namespace hubtally
