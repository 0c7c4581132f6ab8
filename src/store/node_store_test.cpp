#include "store/node_store.h"

#include <gtest/gtest.h>

#include "store/codec.h"
#include "support/run_fixture.h"

namespace hubtally {
namespace {

TEST(NodeStoreTest, NewFileIsTwoZeroRecordsAndTheEmptyNameFindsTheBlankRecord) {
  RunFixture f;
  NodeStore store(f.run);
  store.Create();
  EXPECT_EQ(f.dir.Read("nodecnt.dat"), std::string(72, '\0'));
  EXPECT_EQ(store.FINDNODERECORD(""), 1);
  EXPECT_EQ(f.run.search.FOUNDFLAG, 1);
  EXPECT_EQ(store.FINDNODERECORD("1:2/3"), 0);
  EXPECT_EQ(f.run.search.FOUNDFLAG, 0);
  EXPECT_EQ(f.run.search.CURREC, 1);
}

TEST(NodeStoreTest, RecordingCutsTo15AndMatchesExactly) {
  RunFixture f;
  NodeStore store(f.run);
  store.Create();
  store.Record("1:2/3", " Connection to ", NodeCount::kInSize, 5120);
  store.Record("1:2/3 ", " Connection to ", NodeCount::kConnect);  // a different name
  store.Record("1:2/3", " Connection to ", NodeCount::kOutSize, 7);
  store.Record("1234567890123456789", " New ", NodeCount::kIn);
  store.Record("123456789012345XYZ", " New ", NodeCount::kInQwk, 3, 100);  // same 15
  store.Record("", " New ", NodeCount::kOutQwk, 2, 9);
  EXPECT_EQ(f.LogEvents(),
            " Connection to 1:2/3\n"
            " Connection to 1:2/3 \n"
            " Adding outgoing connection and size to node 1:2/3\n"
            " New 123456789012345\n"
            " Adding QWK message count from node 123456789012345\n"
            " Adding outbound QWK message count to node \n");
  std::string file = f.dir.Read("nodecnt.dat");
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
  EXPECT_EQ(at(4, 20), 4);
  EXPECT_EQ(at(4, 28), 100);
}

TEST(NodeStoreTest, SumsWrapAroundPastTheLargestValue) {
  RunFixture f;
  NodeStore store(f.run);
  store.Create();
  store.Record("n", "", NodeCount::kInSize, INT32_MAX);
  store.Record("n", "", NodeCount::kInSize, 2);
  std::string file = f.dir.Read("nodecnt.dat");
  EXPECT_EQ(GetInt32LE(reinterpret_cast<const uint8_t*>(file.data()) + 72 + 28), INT32_MIN + 1);
}

}  // namespace
}  // namespace hubtally
