/*
 * Checks how a day's logs are grouped, laid out and predicted, and how readers treat scratch
 * directories left in TMPDIR. The tests work on real files in temporary directories, because the
 * results depend on links, entry kinds and locks. The backup test runs the real move after the
 * prediction and compares the two by content, and the reader test follows two live readers beside
 * a scratch directory held by a lock.
 */
#include "app/day_logs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "backup/backup.h"
#include "base/file_system.h"
#include "support/scoped_variable.h"
#include "support/scratch_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// Pieces sort by number, not as text, so mis.log.10 comes after mis.log.2. A suffix that is empty,
// has a leading zero or is not a number drops the file, and ".LOG" in capitals does not match.
TEST(GroupLogPiecesTest, PiecesOfALogGoInTheOrderTheBackupsMovedThem) {
  std::vector<LogPieces> logs = GroupLogPieces(
      {"mis.log.10", "mis.log", "mis.log.2", "mis.1.log", "mis.log.1", "mis.1.log.1", "notes.txt",
       "mis.log.01", "mis.log.x", "mis.log.", "fidopoll.log.1", ".log", "MUTIL.LOG", "a.log.0"});
  // Stops the test here on a wrong count, since the lines below index up to logs[3].
  ASSERT_EQ(logs.size(), 4u);
  // The logs come out in byte order of their names, which puts "mis.1.log" before "mis.log".
  EXPECT_EQ(logs[0].name, ".log");
  EXPECT_EQ(logs[1].name, "fidopoll.log");  // a second piece alone is still the log
  EXPECT_EQ(logs[1].pieces, (std::vector<std::string>{"fidopoll.log.1"}));
  EXPECT_EQ(logs[2].name, "mis.1.log");
  EXPECT_EQ(logs[2].pieces, (std::vector<std::string>{"mis.1.log", "mis.1.log.1"}));
  EXPECT_EQ(logs[3].name, "mis.log");
  EXPECT_EQ(logs[3].pieces,
            (std::vector<std::string>{"mis.log", "mis.log.1", "mis.log.2", "mis.log.10"}));
}

TEST(LayOutDayLogsTest, OnePieceIsLinkedAndSeveralAreJoinedEachLastLineEnded) {
  TempDir day, logs;
  day.Write("mutil.log", "+ one\n+ two\n");
  day.Write("mis.log", "+ first\n+ unended");
  day.Write("mis.log.1", "+ second\r");
  day.Write("mis.log.2", "");
  day.Write("mis.log.3", "+ third");
  day.Write("readme", "not a log");
  fs::create_directory(day / "mis.1.log");  // not a file: passed by
  ASSERT_EQ(LayOutDayLogs(LogsOfDay(day.path()), logs.path()), 0);

  EXPECT_TRUE(fs::is_symlink(logs / "mutil.log"));
  EXPECT_EQ(logs.Read("mutil.log"), "+ one\n+ two\n");
  EXPECT_FALSE(fs::is_symlink(logs / "mis.log"));
  // Only "+ unended" and "+ third" gain a newline. The "\r" after "+ second" already counts as a
  // line end, and the empty mis.log.2 adds nothing.
  EXPECT_EQ(logs.Read("mis.log"), "+ first\n+ unended\n+ second\r+ third\n");
  EXPECT_FALSE(logs.Exists("readme"));
  EXPECT_FALSE(logs.Exists("mis.1.log"));
  EXPECT_EQ(day.Read("mis.log"), "+ first\n+ unended");
}

// Each log with its pieces' bytes in order, read where they are now.
std::vector<std::pair<std::string, std::vector<std::string>>> PieceContents(
    const std::vector<LogPieces>& logs) {
  // Contents are compared rather than paths, because a move changes a piece's path but not its
  // bytes.
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const LogPieces& log : logs) {
    std::vector<std::string> pieces;
    for (const std::string& piece : log.pieces) {
      pieces.push_back(TempDir::ReadFile(piece));
    }
    out.emplace_back(log.name, pieces);
  }
  return out;
}

TEST(LogsOfDayAfterBackupTest, EachHostLogUnderTheNameItsMoveGivesItReadWhereItIsNow) {
  ScratchRun run;
  const std::string host = run.dir / "host", day = host + "/2026/12/14";
  // With mis.log and mis.log.1 taken, the host's mis.log becomes mis.log.2 and is read last.
  run.dir.Write("host/2026/12/14/mis.log", "first backup\n");
  run.dir.Write("host/2026/12/14/mis.log.1", "second backup\n");
  // Here NAME itself is free, so the host's qwkpoll.log takes it and is read before this older
  // piece.
  run.dir.Write("host/2026/12/14/qwkpoll.log.2", "a piece alone\n");
  fs::create_directory(day + "/mutil.log");  // no file, but the name is taken
  run.dir.Write("host/mis.log", "third backup\n");
  run.dir.Write("host/mutil.log", "utility\n");
  run.dir.Write("host/qwkpoll.log", "qwk\n");
  run.dir.Write("host/notes.txt", "not a log\n");
  fs::create_directory(host + "/old.log");  // moved, but no file to read
  const std::vector<LogPieces> predicted = LogsOfDayAfterBackup(day, host);
  // This has to be read before the moves, while the predicted paths still point into the host
  // directory.
  const auto before_the_moves = PieceContents(predicted);

  BackupDirectories dirs = EnterBackupDay(run.dir.path(), "host/", {"2026", "12", "14"}, run.log);
  MoveHostLogs(dirs, run.log);
  EnterDirectory(run.dir.path());
  EXPECT_EQ(PieceContents(LogsOfDay(day)), before_the_moves);
  EXPECT_EQ(before_the_moves,
            (std::vector<std::pair<std::string, std::vector<std::string>>>{
                {"mis.log", {"first backup\n", "second backup\n", "third backup\n"}},
                {"mutil.log", {"utility\n"}},
                {"qwkpoll.log", {"qwk\n", "a piece alone\n"}}}));
}

// The names of the entries of `dir`.
std::set<std::string> ScratchEntries(const std::string& dir) {
  // This iterator throws when the directory cannot be read, so a failure cannot pass for an empty
  // directory.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

TEST(DayLogReaderTest, RemovesTheScratchThatNoReaderHoldsAndNoOther) {
  TempDir tmp, elsewhere, run;
  // The readers find their temporary directory through TMPDIR, so it must be set before the first
  // one is made.
  const ScopedVariable tmpdir("TMPDIR", tmp.path());
  // Left by a reader killed halfway through a day.
  tmp.Write("hubtally-import-Ab12Cd/logs/mis.log", "+ line\n");
  tmp.Write("hubtally-import-Ab12Cd/run/echocnt.dat", "");
  // Held by a reader still at work.
  tmp.Write("hubtally-import-Held01/run/echocnt.dat", "");
  const int held = ::open((tmp / "hubtally-import-Held01").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  // A flock belongs to the open file, not to the process, so the reader's own open of this
  // directory is refused the lock even within this one process.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Named otherwise, or a link to another directory.
  tmp.Write("hubtally-import-x/keep", "");
  // Neither name fits the pattern: the first has one character after the prefix instead of six,
  // and the second has "er" where the prefix ends in a dash.
  tmp.Write("hubtally-importer-abcdef/keep", "");
  elsewhere.Write("keep", "");
  // This name does fit, so only the refusal to open a link protects the directory behind it.
  fs::create_directory_symlink(elsewhere.path(), tmp / "hubtally-import-Link01");
  const std::set<std::string> kept = {"hubtally-import-Held01", "hubtally-import-x",
                                      "hubtally-importer-abcdef", "hubtally-import-Link01"};
  {
    // The readers keep a reference to the executor, so it is declared first and destroyed last.
    Executor one_thread(1);
    DayLogReader first(Settings{}, run.path(), one_thread);
    std::set<std::string> now = ScratchEntries(tmp.path());
    // Taking the kept names out of the set leaves only what the reader itself made.
    for (const std::string& name : kept) EXPECT_EQ(now.erase(name), 1u) << name;
    ASSERT_EQ(now.size(), 1u);  // the reader's own; the abandoned one is gone
    EXPECT_TRUE(now.begin()->starts_with("hubtally-import-"));

    DayLogReader second(Settings{}, run.path(), one_thread);  // leaves the first one's alone
    EXPECT_EQ(ScratchEntries(tmp.path()).size(), kept.size() + 2);
  }
  EXPECT_EQ(ScratchEntries(tmp.path()), kept);  // each reader removes its own
  EXPECT_TRUE(elsewhere.Exists("keep"));
  ::close(held);
}

}  // namespace
}  // namespace hubtally
