/*
 * Checks how a line's leading time stamp becomes an hour, and how whole log readings add those
 * hours up. The first test feeds single lines straight to StampHour. The second writes a small
 * server log and a small poll log, reads each through ReadHostLog with a fresh LogCounts, and
 * compares the hours kept there with totals worked out by hand. Its last steps add the two results
 * together, so they rest on the readings before them.
 */
#include "collect/session_hours.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "collect/log_counts.h"
#include "support/scratch_run.h"

namespace hubtally {
namespace {

// Most refused lines differ from a good one in a single place, so a failure points at one check.
// The edges are pinned on both sides: second 60 passes and 61 does not, day 31 passes and 32 does
// not.
TEST(SessionHoursTest, TheHourIsThatOfTheLinesLeadingStampInEitherShape) {
  struct Case {
    const char* line;
    int hour;  // -1: no stamp
  } const cases[] = {
      {"+ 2026.12.11 12:03:51 BINKP 1 Authenticating 1:3641/20@fidonet", 12},
      {"+ 2026.12.11 00:00:00 x", 0},
      {"+ 2026.12.31 23:59:60", 23},
      {"+ Dec 11 00:14:06 Polling BINKP node 1:3641/1", 0},
      {"+ Jan  1 07:00:00 x", 7},
      {"+ Sep 30 19:05:15", 19},
      // Not a stamp of either shape.
      {"", -1},
      {"+", -1},
      {"2026.12.11 12:03:51 x", -1},
      {"- 2026.12.11 12:03:51 x", -1},
      {"+2026.12.11 12:03:51 x", -1},
      {"+ 2026.12.11 24:00:00 x", -1},
      {"+ 2026.12.11 12:60:00 x", -1},
      {"+ 2026.12.11 12:03:61 x", -1},
      {"+ 2026.13.11 12:03:51 x", -1},
      {"+ 2026.00.11 12:03:51 x", -1},
      {"+ 2026.12.32 12:03:51 x", -1},
      {"+ 2026.12.00 12:03:51 x", -1},
      {"+ 2026-12-11 12:03:51 x", -1},
      {"+ 2026.12.11 12:03", -1},
      {"+ 2026.12.11 12.03.51 x", -1},
      {"+ 2026.12.11 12x03:51 x", -1},
      {"+ 2026.12.11 12:03x51 x", -1},
      {"+ 2026.12.11x12:03:51 x", -1},
      {"+ 2026.12.11  12:03:51 x", -1},
      {"+ 2026.12.11 1:03:51 x", -1},
      {"+ 2026.12.11 1x:03:51 x", -1},
      {"+ 2026.12.11 x1:03:51 x", -1},
      {"+ 2026.1x.11 12:03:51 x", -1},
      {"+ Dec 1x 00:14:06 x", -1},
      {"+ Dec  @ 00:14:06 x", -1},
      {"+ Dec  A 00:14:06 x", -1},
      {"+ Dec  9 00:14:06 x", 0},
      {"+ dec 11 00:14:06 x", -1},
      {"+ Dez 11 00:14:06 x", -1},
      {"+ Dec 32 00:14:06 x", -1},
      {"+ Dec 00 00:14:06 x", -1},
      {"+ Dec  0 00:14:06 x", -1},
      {"+ Dec 1 00:14:06 x", -1},
      {"+ Dec 11 0:14:06 x", -1},
      {"+ Dec 11 00:14:06", 0},
      {"+ Dec 11 00:14:0", -1},
      {"+ \xff\xfe 11 00:14:06", -1},
  };
  for (const Case& c : cases) {
    // No real hour is negative, so -1 can stand for an empty result without hiding an hour 0.
    std::optional<int32_t> hour = StampHour(c.line);
    EXPECT_EQ(hour.value_or(-1), c.hour) << c.line;
  }
}

TEST(SessionHoursTest, TheReadingsCountEachSessionLineOnceAndTheUnstampedApart) {
  ScratchRun run;
  // Every authentication line counts, whatever its instance (12 and 1
  // included); the transfer lines, mailers and addresses do not.
  run.dir.Write("mis.log",
                "+ 2026.12.11 03:10:00 BINKP 1 Authenticating 1:1/1@fidonet\n"
                "+ 2026.12.11 03:10:01 BINKP 1 Receiving: a (10 bytes)\n"
                "+ 2026.12.11 03:59:59 BINKP 12 Authenticating 1:1/2 x\n"
                "+ 2026.12.11 23:00:00 BINKP 20 Authenticating 1:1/3\n"
                "  BINKP 2 Authenticating 1:1/4\n"
                "+ 2026.12.11 04:00:00 BINKP 2 Mailer x\n");
  // Three of these lines are polls: one in hour 0, one in hour 23 and one without a stamp. The
  // Authenticating line would show up in hour 22 if the poll reading took server lines too.
  run.dir.Write("fidopoll.log",
                "+ Dec 11 00:10:07 Polling BINKP node 1:1/1 (host)\n"
                "+ Dec 11 00:10:08 - Sending: a (1 bytes)\n"
                "+ Dec 11 23:30:00 Polling BINKP node 1:1/2 (host)\n"
                "x Polling BINKP node 1:1/3\n"
                "+ Dec 11 22:00:00 Authenticating 1:1/4\n");
  const std::atomic<bool> go_on{false};
  // Each call opens the log anew and starts from empty counts, so no reading sees what an earlier
  // one counted.
  auto read = [&](LogKind kind, const char* name, LogReaders readers) {
    LineReader reader;
    EXPECT_EQ(reader.Open(name), 0);
    LogCounts counts(kind, readers);
    ReadHostLog(kind, reader, OwnAddresses{}, go_on, counts);
    EXPECT_FALSE(counts.failure);
    return counts;
  };
  LogReaders nodes;
  nodes.nodes = true;
  SessionHours want_server;
  // 03:10:00 and 03:59:59 share hour 3, since minutes are dropped, not rounded. The Mailer line at
  // 04:00:00 must leave hour 4 at zero.
  want_server.answered[3] = 2;
  want_server.answered[23] = 1;
  want_server.answered_unstamped = 1;
  LogCounts server = read(LogKind::kServer, "mis.log", nodes);
  // The hours are optional, so this has to stop the test before the next line dereferences them.
  ASSERT_TRUE(server.hours);
  EXPECT_EQ(*server.hours, want_server);

  SessionHours want_poll;
  want_poll.polled[0] = 1;
  want_poll.polled[23] = 1;
  want_poll.polled_unstamped = 1;
  LogCounts poll = read(LogKind::kPoll, "fidopoll.log", nodes);
  ASSERT_TRUE(poll.hours);
  EXPECT_EQ(*poll.hours, want_poll);

  // Only the N mode counts them: a reading for M and T alone, and the other
  // kinds of log, keep none.
  LogReaders lists;
  lists.mailers = lists.addresses = true;
  EXPECT_FALSE(read(LogKind::kServer, "mis.log", lists).hours);
  // The file does hold poll lines, so the missing hours come from the kind of log and not from an
  // empty reading.
  EXPECT_FALSE(read(LogKind::kQwk, "fidopoll.log", nodes).hours);

  SessionHours both = want_server;
  both.Add(want_poll);
  // Hour 23 has one answered and one polled session, 1 + 1 = 2; hour 0 has only the poll.
  EXPECT_EQ(both.sessions(23), 2);
  EXPECT_EQ(both.sessions(0), 1);
  EXPECT_EQ(both.answered_unstamped + both.polled_unstamped, 2);
}

}  // namespace
}  // namespace hubtally
