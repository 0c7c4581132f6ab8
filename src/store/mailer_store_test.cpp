/*
 * Checks the mailer list through both its lookups and the raw bytes of its file. The fixture
 * creates the file and writes the blank record before each test, so new names start at record 2,
 * byte 112.
 */
#include "store/mailer_store.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

class MailerStoreTest : public testing::Test {
 protected:
  MailerStoreTest() : in_dir_(dir_.path()) {
    EXPECT_EQ(store_.Create(kMailerTallyFile), 0);
    store_.WriteBlankRecord();
  }

  std::string FileBytes() { return dir_.Read(kMailerTallyFile); }

  TempDir dir_;
  // Declared after `dir_` and before `store_`: the file name is relative, so the directory has to
  // be changed before the store creates it.
  DirectoryChange in_dir_;
  MailerStore store_;
};

TEST_F(MailerStoreTest, AfterCreationTheFileHoldsTheFillerAndTheBlankRecord) {
  // Two records of 56 bytes, the unwritten record 0 and the blank record 1.
  EXPECT_EQ(FileBytes(), std::string(112, '\0'));
  EXPECT_EQ(store_.LastRecord(), 1);
  // Any other name is not found.
  EXPECT_EQ(store_.Find("binkd"), std::nullopt);
  EXPECT_EQ(store_.Find(""), 1);
}

TEST_F(MailerStoreTest, TheEmptyNameCountsIntoTheBlankRecord) {
  store_.CountSighting("");
  store_.CountSighting("");
  EXPECT_EQ(store_.LastRecord(), 1);
  std::string expected(112, '\0');
  expected[56 + 52] = 2;
  EXPECT_EQ(FileBytes(), expected);
}

TEST_F(MailerStoreTest, NamesAreMatchedExactlyWithTheirLetterCase) {
  for (std::string_view name : {"binkd/1.1", "BinkD/1.1", "binkd/1.1", "binkd/1.1 ", "binkd/1.1"}) {
    store_.CountSighting(name);
  }
  ASSERT_EQ(store_.LastRecord(), 4);
  EXPECT_EQ(store_.Find("binkd/1.1"), 2);
  EXPECT_EQ(store_.Find("BinkD/1.1"), 3);
  EXPECT_EQ(store_.Find("binkd/1.1 "), 4);
  EXPECT_EQ(store_.Find("binkd"), std::nullopt);

  auto records = TallyFile<MailerCodec>::Load(kMailerTallyFile, 1, store_.LastRecord());
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].mailer, "binkd/1.1");
  EXPECT_EQ(records[1].seen, 3);
  EXPECT_EQ(records[2].seen, 1);
  EXPECT_EQ(records[3].seen, 1);
}

TEST_F(MailerStoreTest, RecordBytesAreLengthNameZeroPaddingAndCountLittleEndian) {
  // 258 is 1 * 256 + 2, so the low byte at offset 52 becomes 2 and the next 1.
  for (int i = 0; i < 258; ++i) store_.CountSighting("Mystic/1.12 A48");
  std::string record = FileBytes().substr(112);
  ASSERT_EQ(record.size(), 56u);
  std::string expected(56, '\0');
  expected[0] = 15;
  expected.replace(1, 15, "Mystic/1.12 A48");
  expected[52] = 2;
  expected[53] = 1;
  EXPECT_EQ(record, expected);
}

TEST_F(MailerStoreTest, ALongNameIsStoredAndFoundCutToFiftyBytes) {
  std::string name(50, 'm');
  store_.CountSighting(name + "tail");
  EXPECT_EQ(FileBytes()[112], 50);
  EXPECT_EQ(store_.Find(name), 2);
  // The tails differ but lie past byte 50, so both sightings share record 2.
  store_.CountSighting(name + "other tail");
  EXPECT_EQ(store_.LastRecord(), 2);
  EXPECT_EQ(store_.Get(2).seen, 2);
}

}  // namespace
}  // namespace hubtally
