#include "store/mailer_store.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

class MailerStoreTest : public testing::Test {
 protected:
  MailerStoreTest() : in_dir_(dir_.path()), store_(run_) {
    EXPECT_EQ(store_.Create(), 0);
    run_.LASTREC = 1;
    store_.Append(MAILERLOG{});
  }

  // What the collector does with one name.
  void Count(std::string_view name) {
    int32_t k = store_.FINDMAILER(name);
    if (run_.search.FOUNDFLAG == 1) {
      run_.search.CURREC = k;
      store_.EDITMAILERRECORD();
    } else {
      store_.Append(MAILERLOG{std::string(name), 1});
    }
  }
  std::string FileBytes() { return dir_.Read(kMailerFile); }

  TempDir dir_;
  DirectoryChange in_dir_;
  hubtally::Run run_;
  MailerStore store_;
};

TEST_F(MailerStoreTest, AfterCreationTheFileHoldsTheFillerAndTheBlankRecord) {
  EXPECT_EQ(FileBytes(), std::string(112, '\0'));
  EXPECT_EQ(run_.LASTREC, 1);
  // Any other name fails and leaves CURREC at 1.
  EXPECT_EQ(store_.FINDMAILER("binkd"), 0);
  EXPECT_EQ(run_.search.FOUNDFLAG, 0);
  EXPECT_EQ(run_.search.FOUNDREC, 0);
  EXPECT_EQ(run_.search.CURREC, 1);
}

TEST_F(MailerStoreTest, TheEmptyNameCountsIntoTheBlankRecord) {
  Count("");
  Count("");
  EXPECT_EQ(run_.search.FOUNDREC, 1);
  EXPECT_EQ(run_.LASTREC, 1);
  std::string expected(112, '\0');
  expected[56 + 52] = 2;
  EXPECT_EQ(FileBytes(), expected);
}

TEST_F(MailerStoreTest, NamesAreMatchedExactlyWithTheirLetterCase) {
  for (std::string_view name : {"binkd/1.1", "BinkD/1.1", "binkd/1.1", "binkd/1.1 ", "binkd/1.1"}) {
    Count(name);
  }
  ASSERT_EQ(run_.LASTREC, 4);
  EXPECT_EQ(store_.FINDMAILER("binkd/1.1"), 2);
  EXPECT_EQ(run_.search.CURREC, 2);
  EXPECT_EQ(run_.search.FOUNDFLAG, 1);
  EXPECT_EQ(store_.FINDMAILER("BinkD/1.1"), 3);
  EXPECT_EQ(store_.FINDMAILER("binkd/1.1 "), 4);
  EXPECT_EQ(store_.FINDMAILER("binkd"), 0);

  auto records = MirroredRecords<MailerCodec>::Load(kMailerFile, 1, run_.LASTREC);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].MAILER, "binkd/1.1");
  EXPECT_EQ(records[1].MATCHES, 3);
  EXPECT_EQ(records[2].MATCHES, 1);
  EXPECT_EQ(records[3].MATCHES, 1);
}

TEST_F(MailerStoreTest, RecordBytesAreLengthNameZeroPaddingAndCountLittleEndian) {
  Count("Mystic/1.12 A48");
  run_.search.CURREC = 2;
  for (int i = 0; i < 257; ++i) store_.EDITMAILERRECORD();  // 258 in all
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
  store_.Append(MAILERLOG{name + "tail", 1});
  EXPECT_EQ(FileBytes()[112], 50);
  EXPECT_EQ(store_.FINDMAILER(name), 2);
}

}  // namespace
}  // namespace hubtally
