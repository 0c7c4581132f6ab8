/*
 * Checks the counting of mailer names by writing small logs, running CountMailerLog over them and
 * reading the tally file back. Each test starts with a fresh store that holds only the blank
 * record. Within a test the store lives on, so several Collect calls add to the same tallies.
 */
#include "collect/mailer_collector.h"

#include <gtest/gtest.h>

#include "base/line_reader.h"
#include "store/mailer_store.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

class MailerCollectorTest : public testing::Test {
 protected:
  MailerCollectorTest() : in_dir_(dir_.path()) {
    EXPECT_EQ(store_.Create(kMailerTallyFile), 0);
    store_.WriteBlankRecord();
  }

  void Collect(const std::string& name, const std::string& content, PlusLineDate* date = nullptr) {
    dir_.Write(name, content);
    LineReader log;
    // A failed ASSERT returns from Collect alone; the calling test goes on to its own checks.
    ASSERT_EQ(log.Open(name), 0);
    CountMailerLog(log, store_, date);
  }
  // Loads from record 1, so r[i] is record i + 1 and r[0] is the blank record the constructor
  // wrote.
  std::vector<MailerTally> Records() {
    return TallyFile<MailerCodec>::Load(kMailerTallyFile, 1, store_.LastRecord());
  }

  // The order of these members matters: in_dir_ is built from dir_.path(), and destruction runs
  // backwards, so store_ goes first and the directory last.
  TempDir dir_;
  DirectoryChange in_dir_;
  MailerStore store_;
};

TEST_F(MailerCollectorTest, TheNameIsEverythingAfterTheFirstMarkerCutToFifty) {
  std::string long_name(60, 'L');
  Collect("mis.log",
          "  BINKP 1 Remote Mailer binkd/1.1a-99 (linux)\n"
          "  BINKP 2 Mailers online: 3\n"                    // no "Mailer ": skipped
          "  BINKP 3 Remote Mailer Mailer X\r\n"             // the first marker counts
          "  BINKP 4 Remote Mailer \n"                       // the blank record
          "  BINKP 5 Remote mailer binkd/1.1a-99 (linux)\n"  // case counts
          "  BINKP 6 Remote Mailer " +
              long_name +
              "\n"
              "  BINKP 7 Remote Mailer " +
              long_name.substr(0, 50) +
              "\n"
              "Mailer binkd/1.1a-99 (linux)");  // last line, no line end
  auto r = Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].mailer, "");
  EXPECT_EQ(r[0].seen, 1);
  EXPECT_EQ(r[1].mailer, "binkd/1.1a-99 (linux)");
  EXPECT_EQ(r[1].seen, 2);
  EXPECT_EQ(r[2].mailer, "Mailer X");
  EXPECT_EQ(r[3].mailer, long_name.substr(0, 50));
  // The 60-character name is cut to 50 and then equals the name on the next line, so both
  // sightings fall on one record.
  EXPECT_EQ(r[3].seen, 2);
}

TEST_F(MailerCollectorTest, LogsOfOneRunCountIntoOneList) {
  Collect("mis.log", "Mailer A\nMailer B\n");
  Collect("fidopoll.log", "x Mailer B\nx Mailer B\nx Mailer C\n");
  Collect("empty.log", "");
  auto r = Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].seen, 1);
  EXPECT_EQ(r[2].mailer, "B");
  // One sighting in mis.log and two in fidopoll.log: 1 + 2 = 3. The empty log adds nothing.
  EXPECT_EQ(r[2].seen, 3);
  EXPECT_EQ(r[3].mailer, "C");
  EXPECT_EQ(store_.LastRecord(), 4);
  EXPECT_EQ(dir_.Read(kMailerTallyFile).size(), 5u * 56);
}

TEST_F(MailerCollectorTest, TheDateScanTakesTheFirstPlusLineWhileTheMailersAreCounted) {
  struct Case {
    std::string log, after;
  } cases[] = {
      {"x\n+ \n+ 2019.10.21 13:56:33 BINKP\n+ 2020.01.01 Mailer Z\n", "2019.10.21"},
      {"+ 2019\n", "2019"},
      {"no plus line\n", ""},
  };
  // In the first case "+ " leaves no text and is passed over; the next "+" line gives its first 10
  // characters. The second case shows that a shorter text is taken as it is.
  for (const auto& c : cases) {
    PlusLineDate date(10);
    Collect("mis.log", c.log, &date);
    EXPECT_EQ(date.date(), c.after) << c.log;
  }
  EXPECT_EQ(Records().back().mailer, "Z");  // counting went on past the date
}

}  // namespace
}  // namespace hubtally
