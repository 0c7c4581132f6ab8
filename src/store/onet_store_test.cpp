/*
 * Checks the address list through its search answers and the entries read back from onetlist.dat.
 * Each test gets a fresh directory and an empty list, feeds it sightings through Sight, and then
 * compares either raw bytes or decoded entries.
 */
#include "store/onet_store.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

class OnetStoreTest : public testing::Test {
 protected:
  OnetStoreTest() : in_dir_(dir_.path()), store_(run_) { EXPECT_EQ(store_.Create(), 0); }

  // What the collector does with one address.
  void Sight(int32_t z, int32_t n, int32_t o, std::string_view domain, bool first = false) {
    // The search ignores the domain, so only an address not seen at all is appended here, where
    // `first` can set NODES to 1. A known address with a new domain goes through EDITONETRECORD,
    // which appends it with NODES 0.
    store_.FINDONETZONE(z, n, o);
    if (run_.search.FOUNDFLAG == 0) {
      store_.Append(OTHERNETS{z, n, o, std::string(domain), 1, first ? 1 : 0});
    } else {
      store_.EDITONETRECORD(z, n, o, domain);
    }
  }
  // Loading starts at record 1, so e[0] is record 1 and e[2] is record 3.
  std::vector<OTHERNETS> Entries() {
    return MirroredRecords<OnetCodec>::Load(kOnetFile, 1, run_.LASTREC);
  }

  // The order of these members matters: the store creates its file by a relative name, so the
  // directory change must be built before the constructor body runs Create, and run_ before the
  // store that refers to it.
  TempDir dir_;
  DirectoryChange in_dir_;
  hubtally::Run run_;
  OnetStore store_;
};

// An all-zero address must not match by accident when nothing has been stored.
TEST_F(OnetStoreTest, AListWithoutEntriesIsAnEmptyFile) {
  EXPECT_EQ(store_.FINDONETZONE(0, 0, 0), 0);
  EXPECT_EQ(run_.search.FOUNDFLAG, 0);
  EXPECT_EQ(run_.search.CURREC, 1);
  store_.Close();
  EXPECT_TRUE(dir_.Exists(kOnetFile));
  EXPECT_EQ(dir_.Read(kOnetFile), "");
  EXPECT_EQ(run_.LASTREC, 0);
}

TEST_F(OnetStoreTest, EntryBytesLeaveRecordZeroUnwrittenAndTheGapZero) {
  Sight(2, 250, 0x01020304, "fidonet", true);
  Sight(-1, 3, 4, "fsxnet");
  std::string bytes = dir_.Read(kOnetFile);
  // Three records of 32 bytes: the unwritten record 0 and two entries.
  ASSERT_EQ(bytes.size(), 96u);
  EXPECT_EQ(bytes.substr(0, 32), std::string(32, '\0'));
  // The node 0x01020304 shows the byte order, as it must appear as 4, 3, 2, 1.
  const char first[32] = {2,   0,   0,   0,   static_cast<char>(250),
                          0,   0,   0,   4,   3,
                          2,   1,   7,   'f', 'i',
                          'd', 'o', 'n', 'e', 't',
                          0,   0,   0,   0,   1,
                          0,   0,   0,   1,   0,
                          0,   0};
  EXPECT_EQ(bytes.substr(32, 32), std::string(first, 32));
  std::string second = bytes.substr(64, 32);
  EXPECT_EQ(second.substr(0, 4), std::string(4, '\xff'));
  // The five zeros after "fsxnet" are two unused domain characters and the three bytes of the gap.
  EXPECT_EQ(second.substr(12, 12), std::string("\x06"
                                               "fsxnet\0\0\0\0\0",
                                               12));
  EXPECT_EQ(second.substr(28, 4), std::string(4, '\0'));  // NODES 0: not a line's first address
}

// The third sighting finds address 1:2/3 but not its domain, so it becomes record 3 with MATCHED
// 1, and the fourth raises that to 2. The search still answers record 1, the first entry of the
// address.
TEST_F(OnetStoreTest, FindOnetZoneAnswersTheFirstEntryOfTheAddressWhateverItsDomain) {
  Sight(1, 2, 3, "fidonet", true);
  Sight(1, 2, 4, "fidonet");
  Sight(1, 2, 3, "othernet");  // same address, second domain: a new entry
  Sight(1, 2, 3, "othernet");
  EXPECT_EQ(store_.FINDONETZONE(1, 2, 3), 1);
  EXPECT_EQ(run_.search.FOUNDREC, 1);
  EXPECT_EQ(run_.search.CURREC, 1);
  EXPECT_EQ(store_.FINDONETZONE(1, 2, 4), 2);
  EXPECT_EQ(run_.search.CURREC, 2);
  EXPECT_EQ(store_.FINDONETZONE(3, 2, 1), 0);
  EXPECT_EQ(run_.search.CURREC, 1);

  auto e = Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[2].DOMAIN, "othernet");
  EXPECT_EQ(e[2].MATCHED, 2);
  EXPECT_EQ(e[2].NODES, 0);
  EXPECT_EQ(e[0].MATCHED, 1);
  EXPECT_EQ(e[0].NODES, 1);
}

// Six sightings give three entries: the first three share "longdoma", the capitals stand alone,
// and the two empty domains meet under a key made of the address only.
TEST_F(OnetStoreTest, DomainsAreComparedCutToEightCharactersAndWithTheirCase) {
  Sight(1, 2, 3, "longdomain1", true);
  Sight(1, 2, 3, "longdomain2");  // same first eight: the same entry
  Sight(1, 2, 3, "longdoma");
  Sight(1, 2, 3, "LONGDOMA");  // case counts: a new entry
  Sight(1, 2, 3, "");          // an empty domain is a domain of its own
  Sight(1, 2, 3, "");
  auto e = Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].DOMAIN, "longdoma");
  EXPECT_EQ(e[0].MATCHED, 3);
  EXPECT_EQ(e[1].DOMAIN, "LONGDOMA");
  EXPECT_EQ(e[2].DOMAIN, "");
  EXPECT_EQ(e[2].MATCHED, 2);
  EXPECT_EQ(run_.LASTREC, 3);
}

}  // namespace
}  // namespace hubtally
