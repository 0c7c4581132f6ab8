/*
 * Checks the node store through the bytes it leaves in nodecnt.dat, the record numbers it finds
 * and the activity-log lines it writes. Each test creates its own file in a scratch run and reads
 * it back at fixed offsets of 36-byte records.
 */
#include "store/node_store.h"

#include <gtest/gtest.h>

#include "store/record_codec.h"
#include "support/scratch_run.h"

namespace hubtally {
namespace {

TEST(NodeStoreTest, NewFileIsTwoZeroRecordsAndTheEmptyNameFindsTheBlankRecord) {
  ScratchRun f;
  NodeStore store(f.log);
  ASSERT_EQ(store.Create(kNodeTallyFile), 0);
  EXPECT_EQ(f.dir.Read("nodecnt.dat"), std::string(72, '\0'));
  EXPECT_EQ(store.Find(""), 1);
  EXPECT_EQ(store.Find("1:2/3"), std::nullopt);
}

// Two names that share their first 15 characters end in one record, while a trailing space makes a
// separate one. A name's first count logs the caller's text and later ones the store's own; the
// empty name gets the store's text at once, since Create already made its record.
TEST(NodeStoreTest, CountingCutsTo15AndMatchesExactly) {
  ScratchRun f;
  NodeStore store(f.log);
  ASSERT_EQ(store.Create(kNodeTallyFile), 0);
  store.Count("1:2/3", NodeCount::kBytesIn, " Connection to ", 5120);
  store.Count("1:2/3 ", NodeCount::kConnection, " Connection to ");  // a different name
  store.Count("1:2/3", NodeCount::kBytesOut, " Connection to ", 7);
  store.Count("1234567890123456789", NodeCount::kMessageIn, " New ");
  store.Count("123456789012345XYZ", NodeCount::kQwkIn, " New ", 3, 100);  // same 15
  store.Count("", NodeCount::kQwkOut, " New ", 2, 9);
  EXPECT_EQ(f.LogEvents(),
            " Connection to 1:2/3\n"
            " Connection to 1:2/3 \n"
            " Adding outgoing connection and size to node 1:2/3\n"
            " New 123456789012345\n"
            " Adding QWK message count from node 123456789012345\n"
            " Adding outbound QWK message count to node \n");
  // Read while the store is still open: the counts must reach the file without a Close.
  std::string file = f.dir.Read("nodecnt.dat");
  // Five records: the filler, the blank one and three distinct names.
  ASSERT_EQ(file.size(), 36u * 5);
  auto at = [&](int record, int offset) {
    return GetInt32LE(reinterpret_cast<const uint8_t*>(file.data()) + record * 36 + offset);
  };
  // record 1: blank, took the QWK export; record 2: 1:2/3; record 4: the long name
  EXPECT_EQ(at(1, 16), 1);
  EXPECT_EQ(at(1, 24), 2);
  EXPECT_EQ(at(1, 32), 9);
  EXPECT_EQ(file.substr(72, 6), std::string("\x05"
                                            "1:2/3",
                                            6));
  EXPECT_EQ(at(2, 16), 2);
  EXPECT_EQ(at(2, 28), 5120);
  EXPECT_EQ(at(2, 32), 7);
  EXPECT_EQ(at(4, 16), 1);
  // 1 from the single message plus 3 from the QWK import.
  EXPECT_EQ(at(4, 20), 4);
  EXPECT_EQ(at(4, 28), 100);
  EXPECT_EQ(store.Find("1:2/3"), 2);
  EXPECT_EQ(store.Find("1:2/3 "), 3);
  EXPECT_EQ(store.Find("123456789012345"), 4);
}

// 2147483647 + 2 passes the top by two steps and lands on INT32_MIN + 1. Byte 72 starts record 2,
// the first named node, and 28 is its bytes_in.
TEST(NodeStoreTest, SumsWrapAroundPastTheLargestValue) {
  ScratchRun f;
  NodeStore store(f.log);
  ASSERT_EQ(store.Create(kNodeTallyFile), 0);
  store.Count("n", NodeCount::kBytesIn, "", INT32_MAX);
  store.Count("n", NodeCount::kBytesIn, "", 2);
  std::string file = f.dir.Read("nodecnt.dat");
  EXPECT_EQ(GetInt32LE(reinterpret_cast<const uint8_t*>(file.data()) + 72 + 28), INT32_MIN + 1);
}

}  // namespace
}  // namespace hubtally
