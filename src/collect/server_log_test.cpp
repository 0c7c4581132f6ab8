#include "collect/server_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "base/text_field.h"
#include "collect/log_counts.h"
#include "collect/node_count_rules.h"
#include "support/scratch_run.h"
#include "support/small_random.h"

namespace hubtally {
namespace {

// Reads the server log the literal way: fifteen separate passes, each over
// the whole log, the key rule followed line by line.
void LiteralPasses(ActivityLog& activity_log, NodeStore& store, const std::string& log) {
  for (int n = 1; n <= 15; ++n) {
    activity_log.SectionStart(" Reading the MIS.LOG file for node# " + std::to_string(n));
    std::string key = " BINKP " + std::to_string(n);
    auto holds_key = [&](std::string_view s) {
      for (size_t at = s.find(key); at != std::string_view::npos; at = s.find(key, at + 1)) {
        size_t after = at + key.size();
        if (after == s.size() || s[after] < '0' || s[after] > '9') return true;
      }
      return false;
    };
    bool inside = false;
    std::string current;
    LineReader reader;
    reader.Open(log);
    std::string_view s;
    while (reader.Next(s)) {
      bool auth = Holds(s, "Authenticating ");
      if (!inside || auth) {
        if (!holds_key(s)) {
          inside = false;
          continue;
        }
        if (auth) {
          current = NodeLogField(s, "Authenticating ", Holds(s, "@") ? "@" : " ");
          store.Count(current, NodeCount::kConnection, " Adding Connection from ");
        }
        inside = true;
      }
      if (Holds(s, "Unsecured session")) current.clear();
      if (Holds(s, "Receiving: ")) {
        store.Count(current, NodeCount::kBytesIn, " Incoming Connection from ", TransferSize(s));
      }
      if (Holds(s, "Sending: ")) {
        store.Count(current, NodeCount::kBytesOut, " Outbound connection to ", TransferSize(s));
      }
    }
  }
}

std::string RandomServerLog(uint32_t seed, int lines) {
  static const char* kPieces[] = {
      " BINKP 1 ",
      " BINKP 2 ",
      " BINKP 12 ",
      " BINKP 15",
      " BINKP 0 ",
      " BINKP 16 ",
      " BINKP 1x ",
      " BINKP 01 ",
      " BINKP 012 ",
      " BINKP 00",
      "Authenticating ",
      "1:234/5@fido ",
      "2:5020/1042.7 ",
      "Unsecured session",
      "Receiving: f (1,234 bytes) ",
      "Sending: g (77 bytes) ",
      "@",
      "x ",
      " BINKP 3 ",
      "Authenticating 21:1/100@any BINKP 3 ",
  };
  SmallRandom random{seed};
  std::string log;
  for (int i = 0; i < lines; ++i) {
    int pieces = 1 + static_cast<int>(random.seed % 4);
    for (int p = 0; p < pieces; ++p) log += kPieces[random(std::size(kPieces))];
    log += (random.seed & 1) ? "\n" : "\r\n";
  }
  return log;
}

// Reads the server log `name` as a run's reading does, for the N mode, and
// writes its counts as the N mode does at its turn.
void ReadAndWrite(const std::string& name, NodeStore& store, ActivityLog& activity_log,
                  size_t held_memory = kHeldMemory) {
  LineReader server_log;
  ASSERT_EQ(server_log.Open(name), 0);
  LogReaders readers;
  readers.nodes = true;
  LogCounts counts(LogKind::kServer, readers, held_memory);
  const std::atomic<bool> cancel = false;
  ReadHostLog(LogKind::kServer, server_log, OwnAddresses{}, cancel, counts);
  WriteNodeCounts(LogKind::kServer, counts, store, activity_log);
}

// Reading the log once must leave the tally file and the activity log exactly
// as fifteen literal passes do, with the held counts in memory or, past a
// chunk, in the temporary file.
void ExpectSameAsLiteralPasses(const std::string& log,
                               std::initializer_list<size_t> held_memory = {kHeldMemory}) {
  ScratchRun literal;
  literal.dir.Write("mis.log", log);
  NodeStore reference(literal.log);
  ASSERT_EQ(reference.Create(kNodeTallyFile), 0);
  LiteralPasses(literal.log, reference, "mis.log");
  reference.Close();
  const std::string literal_file = literal.dir.Read("nodecnt.dat");
  const std::string literal_log = literal.LogEvents();
  for (size_t memory : held_memory) {
    ScratchRun one;
    one.dir.Write("mis.log", log);
    NodeStore store(one.log);
    ASSERT_EQ(store.Create(kNodeTallyFile), 0);
    ReadAndWrite("mis.log", store, one.log, memory);
    store.Close();
    EXPECT_EQ(one.dir.Read("nodecnt.dat"), literal_file) << memory;
    EXPECT_EQ(one.LogEvents(), literal_log) << memory;
  }
}

TEST(ServerLogTest, OneReadEqualsFifteenLiteralPassesOnMixedLogs) {
  for (uint32_t seed : {1u, 2u, 3u, 42u, 1234u})
    ExpectSameAsLiteralPasses(RandomServerLog(seed, 400));
}

TEST(ServerLogTest, InstancesThatOutgrowTheMemoryStillWriteInOrder) {
  std::string one_instance = "x BINKP 2 Authenticating 1:1/1@z\n";
  for (int i = 0; i < 60000; ++i) {
    one_instance += "x BINKP 9 Receiving: f (" + std::to_string(i) + " b)\n";
  }
  ExpectSameAsLiteralPasses(one_instance, {kHeldMemory, HoldingSpace::kChunkBytes});
  std::string three = "x BINKP 2 Authenticating 1:1/1@z\n";
  for (int i = 0; i < 20000; ++i) {
    three +=
        "x BINKP " + std::to_string(1 + i % 3) + " Receiving: f (" + std::to_string(i) + " b)\n";
  }
  ExpectSameAsLiteralPasses(three, {HoldingSpace::kChunkBytes});
}

TEST(ServerLogTest, KeyRuleCases) {
  ScratchRun f;
  f.dir.Write("mis.log",
              // instance 12 is not instance 1, nor is a number written with a leading zero
              "a BINKP 12 Authenticating 9:9/12@z\n"
              "a BINKP 01 Authenticating 9:9/1@z\n"
              // a group of instance 1 spans lines of other instances
              "b BINKP 1 Authenticating 1:2/3@fidonet\n"
              "c BINKP 5 Receiving: f (1,000 bytes)\n"
              // an authentication of another instance ends the group
              "d BINKP 5 Authenticating 5:5/5@z\n"
              "e BINKP 5 Sending: g (7 bytes)\n"
              // a key line without authentication starts a group with the old address
              "f BINKP 1 Sending: h (2,000 bytes)\n"
              "g BINKP 1 Unsecured session\n"
              "h BINKP 1 Receiving: i (3 bytes)\n");
  NodeStore store(f.log);
  ASSERT_EQ(store.Create(kNodeTallyFile), 0);
  ReadAndWrite("mis.log", store, f.log);
  std::string events = f.LogEvents();
  std::string pass1 = events.substr(0, events.find("node# 2"));
  EXPECT_EQ(pass1,
            " -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=- \n"
            " Reading the MIS.LOG file for node# 1\n"
            " Adding Connection from 1:2/3\n"
            " Adding incoming connection and size to node 1:2/3\n"
            " Adding outgoing connection and size to node 1:2/3\n"
            " Adding incoming connection and size to node \n"
            " -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=- \n"
            " Reading the MIS.LOG file for ");
}

}  // namespace
}  // namespace hubtally
