#include "collect/gathered_sessions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collect/node_session_logs.h"
#include "support/board_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kBusyHubLogs = {"mis.log", "mis.1.log", "mis.2.log", "mis.3.log",
                                               "fidopoll.log"};

std::string BusyHubBoard() {
  std::string board = HUBTALLY_SOURCE_DIR;
  board += "/tests/conformance/busy-hub-7/board.tar";
  return board;
}

// What counting the session logs leaves: the node tally file and the
// activity log's lines.
struct Counted {
  std::string tally_file;
  std::vector<std::string> log_lines;
  bool operator==(const Counted&) const = default;
};

// Counts into a fresh store in a directory of its own; `count` gets the
// store, the activity log and an opener of the logs in `host_dir`.
template <class Count>
Counted CountInFreshStore(const std::string& host_dir, Count count) {
  TempDir run_dir;
  DirectoryChange in_run_dir(run_dir.path());
  {
    ActivityLog log;
    log.Open("hubtally.log");
    NodeStore store(log);
    EXPECT_EQ(store.Create(kNodeTallyFile), 0);
    count(store, log, [&](LineReader& reader, const std::string& name) {
      if (reader.Open(host_dir + name) != 0) throw RunError({"cannot open " + name});
    });
    store.Close();
    log.Close();
  }
  return {run_dir.Read(kNodeTallyFile), UnstampedLines(run_dir.Read("hubtally.log"))};
}

Counted CountStraight(const std::string& host_dir) {
  return CountInFreshStore(host_dir, [&](NodeStore& store, ActivityLog& log, auto open) {
    SessionLogReading how;
    how.open = open;
    SectionsIntoStore out(store, log);
    CountSessionLogs(host_dir, out, how);
  });
}

// The counts of the logs handed on, written in their order.
Counted CountHeld(const std::string& host_dir,
                  const std::vector<std::unique_ptr<GatheredSessions::Log>>& logs) {
  return CountInFreshStore(host_dir, [&](NodeStore& store, ActivityLog& log, auto open) {
    for (const auto& one : logs) {
      one->held.CountInto(store, log, [&](const std::string& name) {
        LineReader reader;
        open(reader, name);
      });
    }
  });
}

std::vector<std::string> NamesOf(const std::vector<std::unique_ptr<GatheredSessions::Log>>& logs) {
  std::vector<std::string> names;
  for (const auto& log : logs) names.push_back(log->name);
  return names;
}

// The logs a list gathering read to its end, in order.
template <class Gathered>
std::vector<std::string> CompleteLogs(const Gathered& gathered) {
  std::vector<std::string> names;
  for (const auto& log : gathered.logs()) {
    if (log.complete) names.push_back(log.name);
  }
  return names;
}

// Read on the threads, the logs given as a path relative to the board, and
// the directory changed at once: the reading goes on in the board's logs.
// The logs come in order, and their counts are those of the N mode's own
// reading; the lists saw the logs they read, each to its end.
TEST(GatheredSessionsTest, ReadsTheSessionLogsWholeAndCountsWhatTheNodeModeWould) {
  TempDir board, elsewhere;
  Untar(BusyHubBoard(), board.path());
  const std::string host_dir = board.path() + "/orvane/logs/";
  GatheredMailers mailers(true);
  GatheredAddresses addresses(true);
  std::optional<GatheredSessions> gathered;
  {
    DirectoryChange in_board(board.path());
    gathered.emplace("orvane/logs/", ListReaders{&mailers, &addresses});
  }
  std::vector<std::unique_ptr<GatheredSessions::Log>> logs;
  {
    DirectoryChange away(elsewhere.path());
    while (auto log = gathered->NextLog()) logs.push_back(std::move(log));
  }
  EXPECT_EQ(NamesOf(logs), kBusyHubLogs);
  EXPECT_EQ(SessionLogNames(host_dir), kBusyHubLogs);
  Counted straight = CountStraight(host_dir);
  ASSERT_GT(straight.log_lines.size(), 100u);
  EXPECT_EQ(CountHeld(host_dir, logs), straight);

  mailers.Finish();
  addresses.Finish();
  const std::vector<std::string> listed = {"mis.log", "mis.1.log", "fidopoll.log"};
  EXPECT_EQ(CompleteLogs(mailers), listed);
  EXPECT_EQ(CompleteLogs(addresses), listed);
}

// While the thread is still in a long mis.log, a caller that reads too
// counts the rotated logs the lists do not read itself, the last first, and
// one that does not waits; the logs come in order either way, with the
// counts of the N mode's own reading.
TEST(GatheredSessionsTest, ACallerThatReadsTooCountsTheLaterRotatedLogsRatherThanWait) {
  TempDir board;
  Untar(BusyHubBoard(), board.path());
  const std::string host_dir = board.path() + "/orvane/logs/";
  const std::string once = board.Read("orvane/logs/mis.log");
  std::string long_log;
  for (int i = 0; i < 40; ++i) long_log += once;
  board.Write("orvane/logs/mis.log", long_log);
  const Counted straight = CountStraight(host_dir);
  for (bool caller_reads_too : {true, false}) {
    SCOPED_TRACE(caller_reads_too ? "the caller reads too" : "the caller waits");
    GatheredMailers mailers(true);
    std::vector<std::unique_ptr<GatheredSessions::Log>> logs;
    int32_t counted_by_caller = 0;
    {
      GatheredSessions gathered(host_dir, ListReaders{&mailers, nullptr}, caller_reads_too);
      while (auto log = gathered.NextLog()) logs.push_back(std::move(log));
      counted_by_caller = gathered.logs_counted_by_caller();
    }
    EXPECT_EQ(counted_by_caller, caller_reads_too ? 2 : 0);  // mis.3.log and mis.2.log
    EXPECT_EQ(NamesOf(logs), kBusyHubLogs);
    EXPECT_EQ(CountHeld(host_dir, logs), straight);
    mailers.Finish();
    const std::vector<std::string> listed = {"mis.log", "mis.1.log", "fidopoll.log"};
    EXPECT_EQ(CompleteLogs(mailers), listed);
  }
}

// A reading that stops short hands on the logs it read whole, and nothing
// of the log it stopped in: the N mode reads that one and the rest. The same
// when the caller reads too (the thread then reads the poll log before
// mis.2.log, and the caller the rotated logs after it).
TEST(GatheredSessionsTest, ALogThatCannotBeReadEndsTheLogsHandedOn) {
  struct Case {
    const char* name;
    void (*change)(const fs::path& logs);
    std::vector<std::string> read;  // the logs handed on, each read whole
  };
  const Case cases[] = {
      {"no server log", [](const fs::path& logs) { fs::remove(logs / "mis.log"); }, {}},
      {"no poll log", [](const fs::path& logs) { fs::remove(logs / "fidopoll.log"); },
       {"mis.log", "mis.1.log", "mis.2.log", "mis.3.log"}},
      {"a rotated log that is a directory",
       [](const fs::path& logs) {
         fs::remove(logs / "mis.2.log");
         fs::create_directory(logs / "mis.2.log");
       },
       {"mis.log", "mis.1.log"}},
  };
  for (const Case& c : cases) {
    for (bool caller_reads_too : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (caller_reads_too ? ", the caller reading too" : ""));
      TempDir board;
      Untar(BusyHubBoard(), board.path());
      c.change(fs::path(board.path()) / "orvane/logs");
      GatheredSessions gathered(board.path() + "/orvane/logs/", {}, caller_reads_too);
      std::vector<std::string> names;
      while (auto log = gathered.NextLog()) names.push_back(log->name);
      EXPECT_EQ(names, c.read);
    }
  }
}

// How far the reading goes when it is dropped (the run stopped before the
// N mode, or the N mode stopped taking logs): it ends before its next line,
// and nothing hangs; Finish waits for the whole reading first.
TEST(GatheredSessionsTest, DroppedItEndsBeforeItsNextLineAndFinishedItReadsToTheEnd) {
  struct Case {
    const char* name;
    const char* long_log;    // repeated until the reading takes a while
    int logs_taken;          // the logs NextLog gives before the reading is dropped
    bool finish;             // Finish before it is dropped
    std::vector<std::string> listed;  // the logs the list read whole
  };
  const Case cases[] = {
      {"dropped at once, in a long mis.log", "mis.log", 0, false, {}},
      {"dropped in a long poll log", "fidopoll.log", 2, false, {"mis.log", "mis.1.log"}},
      {"finished, then dropped", "mis.log", 0, true, {"mis.log", "mis.1.log", "fidopoll.log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir board;
    Untar(BusyHubBoard(), board.path());
    const std::string long_log = std::string("orvane/logs/") + c.long_log;
    const std::string once = board.Read(long_log);
    std::string repeated;
    for (int i = 0; i < 200; ++i) repeated += once;
    board.Write(long_log, repeated);
    GatheredMailers mailers(true);
    {
      GatheredSessions gathered(board.path() + "/orvane/logs/", ListReaders{&mailers, nullptr});
      for (int i = 0; i < c.logs_taken; ++i) EXPECT_NE(gathered.NextLog(), nullptr);
      if (c.finish) gathered.Finish();
    }
    mailers.Finish();
    EXPECT_EQ(CompleteLogs(mailers), c.listed);
  }
}

// The session logs' names follow the rotated server logs up to the first
// missing number; the server and poll logs are named whether there or not.
TEST(GatheredSessionsTest, SessionLogNamesStopAtTheFirstMissingRotatedLog) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{}, {"mis.log", "fidopoll.log"}},
      {{"mis.1.log", "mis.3.log"}, {"mis.log", "mis.1.log", "fidopoll.log"}},
      {{"mis.log", "mis.1.log", "mis.2.log", "fidopoll.log"},
       {"mis.log", "mis.1.log", "mis.2.log", "fidopoll.log"}},
      {{"mis.2.log"}, {"mis.log", "fidopoll.log"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& file : c.files) dir.Write(file, "");
    EXPECT_EQ(SessionLogNames(dir.path() + "/"), c.names);
  }
}

}  // namespace
}  // namespace hubtally
