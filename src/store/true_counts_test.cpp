// The true counts the stores keep beside the 32-bit records: the tally
// files wrap as they always did, the records in memory know how often.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "store/address_store.h"
#include "store/echo_store.h"
#include "store/mailer_store.h"
#include "store/node_store.h"
#include "store/record_codec.h"
#include "support/scratch_run.h"

namespace hubtally {
namespace {

constexpr int64_t k2To32 = int64_t{1} << 32;

TEST(TrueCountTest, CountsWrapAsTheFileDoesAndKeepTheTrueSum) {
  struct Case {
    int32_t count, wraps;
    int64_t amount;
    int32_t count_after, wraps_after;
  };
  const Case cases[] = {
      {5, 0, 3, 8, 0},
      {INT32_MAX, 0, 1, INT32_MIN, 1},    // past the largest value
      {INT32_MIN, 0, -1, INT32_MAX, -1},  // below the smallest (a size read as negative)
      {INT32_MAX, 2, INT32_MAX, -2, 3},   // a count that wrapped before
      {-7, 1, 7, 0, 1},                   // a wrapped count on its way up again
      {INT32_MIN, 1, INT32_MIN, 0, 0},
      // Another count's true value added (a sum of records): AddTrueCount alone.
      {1, 0, 3 * k2To32 + 5, 6, 3},
      {0, 0, INT64_MAX - (int64_t{1} << 31), INT32_MAX, INT32_MAX},  // the largest true count
      {5, 0, -k2To32 - 6, -1, -1},
  };
  for (const Case& c : cases) {
    const int64_t before = TrueCount(c.count, c.wraps);
    int32_t count = c.count, wraps = c.wraps;
    AddTrueCount(count, wraps, c.amount);
    EXPECT_EQ(count, WrapAdd(c.count, static_cast<int32_t>(c.amount)))
        << c.count << " " << c.amount;
    EXPECT_EQ(count, c.count_after) << c.count << " " << c.amount;
    EXPECT_EQ(wraps, c.wraps_after) << c.count << " " << c.amount;
    EXPECT_EQ(TrueCount(count, wraps), before + c.amount) << c.count << " " << c.amount;
    if (c.amount != static_cast<int32_t>(c.amount)) continue;
    int32_t counted = c.count, counted_wraps = c.wraps;
    CountOn(counted, counted_wraps, static_cast<int32_t>(c.amount));
    EXPECT_EQ(counted, c.count_after) << c.count << " " << c.amount;
    EXPECT_EQ(counted_wraps, c.wraps_after) << c.count << " " << c.amount;
  }
  EXPECT_EQ(TrueCount(INT32_MAX, INT32_MAX), INT64_MAX - (int64_t{1} << 31));
  EXPECT_EQ(TrueCount(0, INT32_MIN), INT64_MIN);
}

// Three transfers of 2,000,000,000 bytes: 6,000,000,000 in all, which the
// file holds as 1,705,032,704.
constexpr int32_t kTransfer = 2'000'000'000;
constexpr int64_t kThreeTransfers = 3 * int64_t{kTransfer};
constexpr int32_t kThreeWrapped = static_cast<int32_t>(kThreeTransfers - k2To32);

TEST(TrueCountTest, ANodeStoreCountsPastTheFilesRangeAndHandsTheTrueCountsOn) {
  ScratchRun f;
  NodeStore store(f.log);
  ASSERT_EQ(store.Create(kNodeTallyFile), 0);
  for (int i = 0; i < 3; ++i) store.Count("1:2/3", NodeCount::kBytesIn, " New ", kTransfer);
  store.Count("1:2/3", NodeCount::kQwkOut, "", 5, INT32_MAX);
  store.Count("1:2/3", NodeCount::kQwkOut, "", 5, INT32_MAX);
  store.Close();

  std::vector<NodeTally> table = TallyFile<NodeCodec>::LoadAll(kNodeTallyFile);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].bytes_in, kThreeWrapped);  // the file as it always was
  EXPECT_EQ(table[1].bytes_out, -2);
  EXPECT_EQ(table[1].true_counts().bytes_in, kThreeWrapped);  // read alone: what the file says
  store.AddTrueCounts(table);
  const TrueNodeCounts counts = table[1].true_counts();
  EXPECT_EQ(counts.bytes_in, kThreeTransfers);
  EXPECT_EQ(counts.bytes_out, 2 * int64_t{INT32_MAX});
  EXPECT_EQ(counts.connections, 5);
  EXPECT_EQ(counts.messages_out, 10);
  EXPECT_EQ(table[0].true_counts().bytes_in, 0);  // the blank record

  // A file another program changed keeps the counts it holds.
  std::vector<NodeTally> changed = table;
  for (NodeTally& n : changed) n.wraps = {};
  changed[1].connections = 6;
  store.AddTrueCounts(changed);
  EXPECT_EQ(changed[1].true_counts().bytes_in, kThreeWrapped);
  EXPECT_EQ(changed[0].wraps.bytes_in, 0);
}

TEST(TrueCountTest, NodeCountsAddedUpKeepTheirWraps) {
  NodeTally sum, a{"a", 1, 0, 0, INT32_MAX, 0}, b{"b", 1, 0, 0, 0, -1};
  a.wraps.bytes_in = 2;
  b.wraps.bytes_out = 1;  // 4,294,967,295
  AddNodeCounts(sum, a);
  AddNodeCounts(sum, a);
  AddNodeCounts(sum, b);
  EXPECT_EQ(sum.bytes_in, -2);  // the 32-bit sum the node report prints
  EXPECT_EQ(sum.bytes_out, -1);
  EXPECT_EQ(sum.true_counts().bytes_in, 2 * (INT32_MAX + 2 * k2To32));
  EXPECT_EQ(sum.true_counts().bytes_out, k2To32 - 1);
  EXPECT_EQ(sum.true_counts().connections, 3);
}

// The mailer and address lists of a log are counted apart as it is read,
// each name or address with how often, and written into the file at their
// mode's turn a whole count at a time: the true counts go with the records,
// as sightings one by one would leave them.
TEST(TrueCountTest, ListsCountedInMemoryKeepTheirTrueCountsIntoTheFile) {
  ScratchRun f;
  MailerStore mailers;
  ASSERT_EQ(mailers.Create(kMailerTallyFile), 0);
  mailers.WriteBlankRecord();
  mailers.CountSighting("binkd", INT32_MAX);
  mailers.CountSighting("binkd", 2);
  mailers.Close();
  std::vector<MailerTally> mailer_table =
      TallyFile<MailerCodec>::Load(kMailerTallyFile, 1, mailers.LastRecord());
  ASSERT_EQ(mailer_table.size(), 2u);
  EXPECT_EQ(mailer_table[1].seen, INT32_MIN + 1);
  mailers.AddTrueCounts(mailer_table);
  EXPECT_EQ(mailer_table[1].true_seen(), int64_t{INT32_MAX} + 2);

  AddressStore addresses;
  ASSERT_EQ(addresses.Create(kAddressTallyFile), 0);
  addresses.CountAnnouncement(1, 2, 3, "fidonet", true, INT32_MAX);
  addresses.CountAnnouncement(1, 2, 3, "othernet", true, 4);
  addresses.CountAnnouncement(1, 2, 3, "fidonet", false);
  addresses.CountAnnouncement(1, 2, 3, "othernet", true);
  addresses.Close();
  std::vector<AddressTally> address_table =
      TallyFile<AddressCodec>::Load(kAddressTallyFile, 1, addresses.LastRecord());
  ASSERT_EQ(address_table.size(), 2u);
  EXPECT_EQ(address_table[0].seen, INT32_MIN);
  addresses.AddTrueCounts(address_table);
  EXPECT_EQ(address_table[0].true_seen(), int64_t{INT32_MAX} + 1);
  EXPECT_EQ(address_table[1].true_seen(), 5);
  EXPECT_EQ(address_table[0].first_on_line, 1);  // the address's first entry
  EXPECT_EQ(address_table[1].first_on_line, 0);
}

// The echomail totals are counted line by line beside the records; they
// take the true sums of the records where the 32-bit counts agree.
TEST(TrueCountTest, EchoTotalsTakeTheTrueSumsOfTheRecordsWhereTheirCountsAgree) {
  ScratchRun f;
  EchoStore store(f.log);
  ASSERT_EQ(store.Create(kEchoTallyFile), 0);
  std::vector<EchoTally> table = {{"", "", 0, 0, 0},
                                  {"BUSY", "fidonet", INT32_MAX, 1, 0},
                                  {"BUSIER", "fidonet", INT32_MAX, 2, 3},
                                  {"SENT", "fidonet", 0, -4, 0}};
  table[2].wraps.dupes = 1;
  table[3].wraps.exported = 2;
  EchoTotals totals{-2, -1, 3};  // each wrapped in its own way
  store.AddTrueCounts(table, totals);
  EXPECT_EQ(totals.true_counts().imported, 2 * int64_t{INT32_MAX});
  EXPECT_EQ(totals.true_counts().exported, 2 * k2To32 - 1);
  EXPECT_EQ(totals.true_counts().dupes, 3 + k2To32);

  EchoTotals other{5, 4, 2};  // counts that are not the records' sums stay as they are
  store.AddTrueCounts(table, other);
  EXPECT_EQ(other.true_counts().imported, 5);
  EXPECT_EQ(other.true_counts().exported, 4);
  EXPECT_EQ(other.true_counts().dupes, 2);
}

}  // namespace
}  // namespace hubtally
