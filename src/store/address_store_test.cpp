/*
 * Tests the list of announced addresses by what it leaves in its file. The fixture creates the
 * store inside a temporary directory made the current one; a test then feeds it announcements and
 * looks either at the raw bytes or at the entries decoded again. The cases fix the record layout,
 * when a sighting makes a new entry, which entries are marked as first on their line, and how
 * network names are compared.
 */
#include "store/address_store.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

class AddressStoreTest : public testing::Test {
 protected:
  // The file name has no directory, so the file lands in the temporary one because in_dir_ is set
  // up before this body runs.
  AddressStoreTest() : in_dir_(dir_.path()) { EXPECT_EQ(store_.Create(kAddressTallyFile), 0); }

  void Sight(int32_t z, int32_t n, int32_t o, std::string_view network, bool first = false) {
    store_.CountAnnouncement(z, n, o, network, first);
  }
  // Loading starts at record 1, so index 0 here is record 1 of the file.
  std::vector<AddressTally> Entries() {
    return TallyFile<AddressCodec>::Load(kAddressTallyFile, 1, store_.LastRecord());
  }

  // The order of these members matters: the directory must exist before the change into it, and
  // destruction runs backwards, so the store goes first and the directory last.
  TempDir dir_;
  DirectoryChange in_dir_;
  AddressStore store_;
};

TEST_F(AddressStoreTest, AListWithoutEntriesIsAnEmptyFile) {
  store_.Close();
  EXPECT_TRUE(dir_.Exists(kAddressTallyFile));
  EXPECT_EQ(dir_.Read(kAddressTallyFile), "");
  EXPECT_EQ(store_.LastRecord(), 0);
}

TEST_F(AddressStoreTest, EntryBytesLeaveRecordZeroUnwrittenAndTheGapZero) {
  // Four different bytes in the node show the byte order: 0x01020304 must come out as 4, 3, 2, 1.
  Sight(2, 250, 0x01020304, "fidonet", true);
  Sight(-1, 3, 4, "fsxnet");
  std::string bytes = dir_.Read(kAddressTallyFile);
  // Three records of 32 bytes: the unwritten record 0 and the two entries.
  ASSERT_EQ(bytes.size(), 96u);
  EXPECT_EQ(bytes.substr(0, 32), std::string(32, '\0'));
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
  // The literal is split because \x would take the f of the name as another hex digit. After the
  // six letters come two unused characters and the three gap bytes.
  EXPECT_EQ(second.substr(12, 12), std::string("\x06"
                                               "fsxnet\0\0\0\0\0",
                                               12));
  EXPECT_EQ(second.substr(28, 4), std::string(4, '\0'));  // not a line's first address
}

TEST_F(AddressStoreTest, AKnownAddressUnderANewNetworkGetsAnEntryNeverMarkedFirst) {
  Sight(1, 2, 3, "fidonet", true);
  Sight(1, 2, 4, "fidonet");
  Sight(1, 2, 3, "othernet", true);  // same address, second network: a new entry, unmarked
  Sight(1, 2, 3, "othernet");
  Sight(1, 2, 5, "fidonet", true);  // a new address first on its line: marked
  auto e = Entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[2].network, "othernet");
  EXPECT_EQ(e[2].seen, 2);
  EXPECT_EQ(e[2].first_on_line, 0);
  EXPECT_EQ(e[0].seen, 1);
  EXPECT_EQ(e[0].first_on_line, 1);
  EXPECT_EQ(e[1].first_on_line, 0);
  EXPECT_EQ(e[3].first_on_line, 1);
}

TEST_F(AddressStoreTest, NetworksAreComparedCutToEightCharactersAndWithTheirCase) {
  Sight(1, 2, 3, "longdomain1", true);
  Sight(1, 2, 3, "longdomain2");  // same first eight: the same entry
  Sight(1, 2, 3, "longdoma");
  Sight(1, 2, 3, "LONGDOMA");  // case counts: a new entry
  Sight(1, 2, 3, "");          // an empty network is a network of its own
  Sight(1, 2, 3, "");
  auto e = Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].network, "longdoma");
  EXPECT_EQ(e[0].seen, 3);
  EXPECT_EQ(e[1].network, "LONGDOMA");
  EXPECT_EQ(e[2].network, "");
  EXPECT_EQ(e[2].seen, 2);
  EXPECT_EQ(store_.LastRecord(), 3);
}

}  // namespace
}  // namespace hubtally
