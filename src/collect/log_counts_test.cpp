#include "collect/log_counts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text_field.h"
#include "support/scratch_run.h"
#include "support/small_random.h"

namespace hubtally {
namespace {

// A server log of sessions from a few systems: mailer lines whose names
// repeat (and one past 50 characters, and an empty one), address lines of
// one to three addresses whose networks vary, so that an address comes back
// under another network, first on its line or not, and other lines.
std::string SessionLines(uint32_t seed, int lines) {
  SmallRandom random{seed};
  static const char* kMailers[] = {"binkd/1.1a", "Argus/3.2", "", "mystic 1.12",
                                   "binkd/1.1a-99 (linux) and a name longer than fifty bytes"};
  static const char* kNetworks[] = {"fidonet", "fsxnet", "amiganet", "averylongnetwork"};
  std::string log = "+ 2026.06.30 00:00:00 BINKP Server startup\n";
  for (int k = 0; k < lines; ++k) {
    log += "+ 2026.06.30 00:00:01 BINKP " + std::to_string(1 + random(15)) + " ";
    switch (random(4)) {
      case 0:
        log += std::string("Remote Mailer ") + kMailers[random(5)];
        break;
      case 1:
        log += "Remote ADR";
        for (uint32_t n = 1 + random(3); n > 0; --n) {
          // Now and then a zone past 2^24, whose key differs from a small
          // zone's only in its last byte.
          const uint32_t zone = random(20) == 0 ? 16777217 : 1 + random(3);
          log += " " + std::to_string(zone) + ":" + std::to_string(random(9)) + "/" +
                 std::to_string(random(7)) + (random(4) == 0 ? ".2" : "") + "@" +
                 kNetworks[random(4)];
        }
        break;
      default:
        log += "Connect from 192.0.2." + std::to_string(random(200));
    }
    log += random(3) == 0 ? "\r\n" : "\n";
  }
  return log;
}

const std::atomic<bool> kGoOn = false;

// The lists a run keeps of each log and writes at the M and T modes' turns
// fill the list files as counting each line of the logs, one log after
// another, straight into them would: the same entries, in the same order,
// with the same counts and marks, after every log.
TEST(LogCountsTest, ListsWrittenAtTheirTurnEqualCountingEachLineStraightIn) {
  ScratchRun run;
  MailerStore mailers, mailers_straight;
  AddressStore addresses, addresses_straight;
  mailers.CreateInMemory();
  mailers_straight.CreateInMemory();
  addresses.CreateInMemory();
  addresses_straight.CreateInMemory();
  mailers.WriteBlankRecord();
  mailers_straight.WriteBlankRecord();
  for (uint32_t seed : {1u, 2u, 3u}) {
    const std::string text = SessionLines(seed, 3000);
    run.dir.Write("mis.log", text);
    LineReader reader;
    ASSERT_EQ(reader.Open("mis.log"), 0);
    LogReaders readers;
    readers.mailers = readers.addresses = true;
    LogCounts counts(LogKind::kServer, readers);
    ReadHostLog(LogKind::kServer, reader, OwnAddresses{}, kGoOn, counts);
    WriteMailers(counts, mailers);
    WriteAddresses(counts, addresses);

    ASSERT_EQ(reader.Open("mis.log"), 0);
    std::string_view line;
    while (reader.Next(line)) {
      if (size_t at = line.find("Mailer "); at != std::string_view::npos) {
        mailers_straight.CountSighting(line.substr(at + 7));
      }
      if (Holds(line, " ADR ")) {
        AddressLine parse(line);
        AnnouncedAddress a;
        while (parse.Next(a)) {
          addresses_straight.CountAnnouncement(a.zone, a.net, a.node, a.network, a.first);
        }
      }
    }
    ASSERT_EQ(mailers.records().size(), mailers_straight.records().size());
    for (size_t k = 1; k < mailers.records().size(); ++k) {
      EXPECT_EQ(mailers.records()[k].mailer, mailers_straight.records()[k].mailer) << k;
      EXPECT_EQ(mailers.records()[k].seen, mailers_straight.records()[k].seen) << k;
    }
    ASSERT_EQ(addresses.records().size(), addresses_straight.records().size());
    for (size_t k = 1; k < addresses.records().size(); ++k) {
      const AddressTally& a = addresses.records()[k];
      const AddressTally& b = addresses_straight.records()[k];
      EXPECT_EQ(std::tie(a.zone, a.net, a.node, a.network, a.seen, a.first_on_line),
                std::tie(b.zone, b.net, b.node, b.network, b.seen, b.first_on_line))
          << k;
    }
  }
  EXPECT_GT(addresses.records().size(), 100u);
}

// $TMPDIR naming a directory that is not there, for the length of a scope.
class NoTemporaryFiles {
 public:
  explicit NoTemporaryFiles(const std::string& missing) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", missing.c_str(), 1);
  }
  ~NoTemporaryFiles() {
    if (old_.empty()) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

// A reading that fails in the middle of its log (here its held counts find
// no temporary file) keeps what it counted before; each mode's writing
// writes that, then stops with the failure, where reading the log at its
// turn would have stopped: the echomail counts of the lines read, instance
// 1's counts of a server log but none of the instances after it.
TEST(LogCountsTest, AFailedReadingWritesWhatItCountedThenStops) {
  ScratchRun run;
  std::string utility, server;
  for (int k = 0; k < 20000; ++k) {
    utility += "  Import #" + std::to_string(k) + " to AREA" + std::to_string(k % 40) + "\n";
    server += "x BINKP 1 Authenticating 2:" + std::to_string(k) + "/1@z\nx BINKP 2 Sending: f (" +
              std::to_string(k) + " b)\n";
  }
  run.dir.Write("mutil.log", utility);
  run.dir.Write("mis.log", server);
  auto read = [&](LogKind kind, const char* name, LogReaders readers) {
    NoTemporaryFiles none(run.dir / "missing");
    LineReader reader;
    EXPECT_EQ(reader.Open(name), 0);
    LogCounts counts(kind, readers, HoldingSpace::kChunkBytes);
    ReadHostLog(kind, reader, OwnAddresses{}, kGoOn, counts);
    return counts;
  };
  const std::vector<std::string> file_error = {
      "File handling error occurred. Details: File not found",
      "temporary file of the counts held for their mode's turn"};

  LogReaders echo;
  echo.echo = true;
  LogCounts utility_counts = read(LogKind::kUtility, "mutil.log", echo);
  ASSERT_TRUE(utility_counts.failure);
  EchoStore echoes(run.log);
  ASSERT_EQ(echoes.Create(kEchoTallyFile), 0);
  try {
    WriteEchoCounts(utility_counts, echoes);
    ADD_FAILURE() << "no stop";
  } catch (const RunError& error) {
    EXPECT_EQ(error.console_lines(), file_error);
  }
  // Two chunks of counts were held (the first kept, the second full) when
  // the third found no file: the lines that made them are written.
  const std::string events = run.LogEvents();
  const size_t written = static_cast<size_t>(std::count(events.begin(), events.end(), '\n'));
  EXPECT_GT(written, 2000u);
  EXPECT_LT(written, 20000u);
  EXPECT_NE(events.find(" Incoming Echomail in AREA39\n"), std::string::npos);

  LogReaders nodes;
  nodes.nodes = true;
  LogCounts server_counts = read(LogKind::kServer, "mis.log", nodes);
  ASSERT_TRUE(server_counts.failure);
  ScratchRun node_run;
  NodeStore store(node_run.log);
  ASSERT_EQ(store.Create(kNodeTallyFile), 0);
  EXPECT_THROW(WriteNodeCounts(LogKind::kServer, server_counts, store, node_run.log), RunError);
  const std::string node_events = node_run.LogEvents();
  EXPECT_NE(node_events.find(" Reading the MIS.LOG file for node# 1\n"), std::string::npos);
  EXPECT_NE(node_events.find(" Adding Connection from 2:100/1\n"), std::string::npos);
  EXPECT_EQ(node_events.find("node# 2"), std::string::npos);
}

// The utility log's date, which the echomail and node reports print: six
// characters after the first two of its first "+" line that gives any,
// wherever that line stands, the last one (without a line end) included.
TEST(LogCountsTest, TheUtilityLogsDateIsItsFirstPlusLineThatGivesOne) {
  struct Case {
    std::string log, date;
  };
  const Case cases[] = {
      {"x\n+ \n+ Dec 11 00:14:06 Startup v2.1\n+ Dec 12 00:00:00\n", "Dec 11"},
      {"  Import #1 to AREA\n+ Dec 13 the last line", "Dec 13"},
      {"+\n+ \n", ""},
      {"", ""},
  };
  ScratchRun run;
  for (const Case& c : cases) {
    run.dir.Write("mutil.log", c.log);
    LineReader reader;
    ASSERT_EQ(reader.Open("mutil.log"), 0);
    LogReaders readers;
    readers.nodes = true;
    LogCounts counts(LogKind::kUtility, readers);
    ReadHostLog(LogKind::kUtility, reader, OwnAddresses{}, kGoOn, counts);
    EXPECT_EQ(counts.date, c.date) << c.log;
  }
}

// A reading whose counts are no longer wanted stops before its next line.
TEST(LogCountsTest, ACancelledReadingStopsBeforeItsNextLine) {
  ScratchRun run;
  run.dir.Write("mis.log", "x Mailer A\nx Mailer B\n");
  LineReader reader;
  ASSERT_EQ(reader.Open("mis.log"), 0);
  LogReaders readers;
  readers.mailers = true;
  LogCounts counts(LogKind::kServer, readers);
  const std::atomic<bool> cancel = true;
  ReadHostLog(LogKind::kServer, reader, OwnAddresses{}, cancel, counts);
  ASSERT_TRUE(counts.failure);
  EXPECT_THROW(std::rethrow_exception(counts.failure), ReadingCancelled);
  MailerStore store;
  store.CreateInMemory();
  EXPECT_THROW(WriteMailers(counts, store), ReadingCancelled);
  EXPECT_EQ(store.LastRecord(), 0);
}

}  // namespace
}  // namespace hubtally
