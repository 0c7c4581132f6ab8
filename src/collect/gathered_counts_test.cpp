#include "collect/gathered_counts.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "base/activity_log.h"
#include "collect/address_collector.h"
#include "collect/mailer_collector.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

// A server log with mailer and address lines among many others, long enough
// that the lines handed to a second thread fill many chunks of its pipe.
std::string ServerLog(int seed) {
  std::string log = "+ 2026.06.30 00:00:00 Server startup\n";
  for (int k = 0; k < 30000; ++k) {
    int node = (k * 7919 + seed) % 211;
    log += "+ 2026.06.30 00:00:01 BINKP 1 ";
    switch (k % 4) {
      case 0:
        log += "Remote Mailer mailer-" + std::to_string(node % 13) + "/1.0\n";
        break;
      case 1:
        log += "Remote ADR 2:" + std::to_string(node) + "/" + std::to_string(k % 50) +
               "@fidonet 21:1/" + std::to_string(node) + ".3@fsxnet\r\n";
        break;
      default:
        log += "Connect from 192.0.2." + std::to_string(node) + "\n";
    }
  }
  return log;
}

std::vector<std::string> MailerRows(const std::vector<MailerTally>& records) {
  std::vector<std::string> rows;
  for (const MailerTally& r : records) rows.push_back(r.mailer + "=" + std::to_string(r.seen));
  return rows;
}

std::vector<std::string> AddressRows(const std::vector<AddressTally>& records) {
  std::vector<std::string> rows;
  for (const AddressTally& r : records) {
    rows.push_back(std::to_string(r.zone) + ":" + std::to_string(r.net) + "/" +
                   std::to_string(r.node) + "@" + r.network + "=" + std::to_string(r.seen) + "," +
                   std::to_string(r.first_on_line));
  }
  return rows;
}

// Gathers both lists over `logs` (named mis.log, mis.1.log, ...), with or
// without the second thread, and returns each log's lists as rows.
std::vector<std::vector<std::string>> Gather(const std::vector<std::string>& logs, bool threaded) {
  GatheredList<MailerStore, MailerCounter> mailers(threaded);
  GatheredList<AddressStore, AddressCounter> addresses(threaded);
  for (size_t k = 0; k < logs.size(); ++k) {
    std::string name = k == 0 ? "mis.log" : "mis." + std::to_string(k) + ".log";
    LineReader reader;
    EXPECT_EQ(reader.Open(logs[k]), 0);
    mailers.StartLog(name);
    addresses.StartLog(name);
    std::string_view line;
    while (reader.Next(line)) {
      mailers.Line(reader, line);
      addresses.Line(reader, line);
    }
    mailers.EndLog();
    addresses.EndLog();
  }
  mailers.Finish();
  addresses.Finish();
  std::vector<std::vector<std::string>> lists;
  for (size_t k = 0; k < logs.size(); ++k) {
    lists.push_back(MailerRows(mailers.logs()[k].records_after));
    lists.push_back(AddressRows(addresses.logs()[k].records_after));
  }
  return lists;
}

// The lists as they stood after each log are those of counting the logs one
// after another into a store, whether the counting ran on a second thread or not.
TEST(GatheredListTest, ListsAfterEachLogEqualCountingTheLogsInOrder) {
  TempDir dir;
  DirectoryChange in_dir(dir.path());
  std::vector<std::string> logs = {"one.log", "two.log", "empty.log"};
  dir.Write(logs[0], ServerLog(1));
  dir.Write(logs[1], ServerLog(2));
  dir.Write(logs[2], "");

  std::vector<std::vector<std::string>> counted;
  MailerStore mailer_store;
  mailer_store.CreateInMemory();
  mailer_store.WriteBlankRecord();
  AddressStore address_store;
  address_store.CreateInMemory();
  for (const std::string& name : logs) {
    LineReader mailer_log, address_log;
    ASSERT_EQ(mailer_log.Open(name), 0);
    CountMailerLog(mailer_log, mailer_store);
    ASSERT_EQ(address_log.Open(name), 0);
    PlusLineDate date(kListDateWidth);
    CountAddressLog(address_log, address_store, date);
    counted.push_back(MailerRows(mailer_store.records()));
    counted.push_back(AddressRows(address_store.records()));
  }
  ASSERT_GT(counted[2].size(), 13u);   // both logs' mailers
  ASSERT_GT(counted[3].size(), 400u);  // and many addresses

  EXPECT_EQ(Gather(logs, false), counted);
  EXPECT_EQ(Gather(logs, true), counted);
}

// A counter whose counting fails, as when memory runs out.
struct FailingCounter {
  explicit FailingCounter(MailerStore&) {}
  bool Wants(const LineReader&, std::string_view) { return true; }
  void Count(std::string_view) { throw std::bad_alloc(); }
};

// A counting that failed on the second thread leaves each log incomplete, so
// the list mode reads the logs itself rather than stop the run.
TEST(GatheredListTest, ACountingThatFailsLeavesTheLogsToBeReadAgain) {
  TempDir dir;
  DirectoryChange in_dir(dir.path());
  dir.Write("mis.log", ServerLog(1));
  GatheredList<MailerStore, FailingCounter> list(true);
  LineReader reader;
  ASSERT_EQ(reader.Open("mis.log"), 0);
  list.StartLog("mis.log");
  std::string_view line;
  while (reader.Next(line)) list.Line(reader, line);
  list.EndLog();
  EXPECT_NO_THROW(list.Finish());
  ASSERT_EQ(list.logs().size(), 1u);
  EXPECT_FALSE(list.logs()[0].complete);
}

// A utility log of packets tossed from many nodes, with their messages
// imported and exported.
std::string UtilityLog() {
  std::string log = "+ 2026.06.30 00:00:00 Utility started\n";
  for (int k = 0; k < 20000; ++k) {
    std::string node = "2:" + std::to_string(k % 37) + "/" + std::to_string(k % 11);
    if (k % 9 == 0) {
      log += "  Importing 0000" + std::to_string(k) + ".pkt (" + node + " to 1:1/1)\n";
    }
    log += k % 3 == 0 ? "  Import #" + std::to_string(k) + " into AREA\r\n"
                      : "  Export #" + std::to_string(k) + " to " + node + "@fidonet\n";
  }
  return log;
}

struct Replayed {
  std::vector<std::string> rows;
  std::string date;
  bool operator==(const Replayed&) const = default;
};

// Gathers the N mode's counts of `path` as the E mode's reading would, with
// or without the second thread, reading `lines` lines (all by default), and
// replays them into a fresh node store.
Replayed GatherNodeMessages(const std::string& path, bool threaded, size_t lines = SIZE_MAX) {
  GatheredNodeMessages gathered(threaded);
  {
    LineReader reader;
    EXPECT_EQ(reader.Open(path), 0);
    gathered.Follow(reader);
    std::string_view line;
    size_t read = 0;
    while (read < lines && reader.Next(line)) {
      gathered.Line(reader, line);
      ++read;
    }
    if (read < lines) gathered.EndLog();
  }
  Replayed out;
  if (!gathered.Finish()) return out;
  ActivityLog log;
  NodeStore store(log);
  EXPECT_EQ(store.Create(kNodeTallyFile), 0);
  gathered.CountInto(store);
  for (RecordIndex k = 1; k <= store.LastRecord(); ++k) {
    const NodeTally& r = store.Get(k);
    out.rows.push_back(r.node + " " + std::to_string(r.messages_in) + " " +
                       std::to_string(r.messages_out));
  }
  out.date = gathered.date();
  return out;
}

// The counts gathered on a second thread are those gathered line by line;
// a reading that stopped half-way stands for nothing, and does not hang.
TEST(GatheredNodeMessagesTest, TheSecondThreadGathersWhatTheLinesGive) {
  TempDir dir;
  DirectoryChange in_dir(dir.path());
  dir.Write("mutil.log", UtilityLog());
  Replayed inline_counts = GatherNodeMessages("mutil.log", false);
  ASSERT_GT(inline_counts.rows.size(), 300u);
  EXPECT_EQ(inline_counts.date, "2026.0");
  EXPECT_EQ(GatherNodeMessages("mutil.log", true), inline_counts);
  EXPECT_EQ(GatherNodeMessages("mutil.log", true, 5000), Replayed{});
  EXPECT_EQ(GatherNodeMessages("mutil.log", false, 5000), Replayed{});
}

// Counts gathered while an E mode that stopped half-way read the log, then
// dropped without the N mode's turn (it stopped before): the second thread,
// still waiting for the rest of the log, ends, and nothing hangs.
TEST(GatheredNodeMessagesTest, DroppedAfterAReadingThatStoppedHalfWayEndsAtOnce) {
  TempDir dir;
  DirectoryChange in_dir(dir.path());
  dir.Write("mutil.log", UtilityLog());
  LineReader reader;
  ASSERT_EQ(reader.Open("mutil.log"), 0);
  {
    GatheredNodeMessages gathered(true);
    gathered.Follow(reader);
    std::string_view line;
    for (int k = 0; k < 100 && reader.Next(line); ++k) gathered.Line(reader, line);
    reader.TeeTo(nullptr);
  }
  SUCCEED();
}

}  // namespace
}  // namespace hubtally
