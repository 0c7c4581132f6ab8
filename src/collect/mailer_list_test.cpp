#include "collect/mailer_list.h"

#include <gtest/gtest.h>

#include <atomic>

#include "base/line_reader.h"
#include "collect/log_counts.h"
#include "store/mailer_store.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

// The M mode's reading of its logs, one after another, into one list file
// with its blank record, as a run reads and writes them.
class MailerListTest : public testing::Test {
 protected:
  MailerListTest() : in_dir_(dir_.path()) {
    EXPECT_EQ(store_.Create(kMailerTallyFile), 0);
    store_.WriteBlankRecord();
  }

  // Reads `name` as a run reads it for the M mode (a poll log when it is
  // fidopoll.log), writes its list, and shows its date lines to `date`.
  void Collect(const std::string& name, const std::string& content, PlusLineDate* date = nullptr) {
    dir_.Write(name, content);
    LineReader log;
    ASSERT_EQ(log.Open(name), 0);
    const LogKind kind = name == "fidopoll.log" ? LogKind::kPoll : LogKind::kServer;
    LogReaders readers;
    readers.mailers = true;
    LogCounts counts(kind, readers);
    const std::atomic<bool> cancel = false;
    ReadHostLog(kind, log, OwnAddresses{}, cancel, counts);
    if (date) counts.list_dates.ShowTo(*date);
    WriteMailers(counts, store_);
  }
  std::vector<MailerTally> Records() {
    return TallyFile<MailerCodec>::Load(kMailerTallyFile, 1, store_.LastRecord());
  }

  TempDir dir_;
  DirectoryChange in_dir_;
  MailerStore store_;
};

TEST_F(MailerListTest, TheNameIsEverythingAfterTheFirstMarkerCutToFifty) {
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
  EXPECT_EQ(r[3].seen, 2);
}

TEST_F(MailerListTest, LogsOfOneRunCountIntoOneList) {
  Collect("mis.log", "Mailer A\nMailer B\n");
  Collect("fidopoll.log", "x Mailer B\nx Mailer B\nx Mailer C\n");
  Collect("empty.log", "");
  auto r = Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].seen, 1);
  EXPECT_EQ(r[2].mailer, "B");
  EXPECT_EQ(r[2].seen, 3);
  EXPECT_EQ(r[3].mailer, "C");
  EXPECT_EQ(store_.LastRecord(), 4);
  EXPECT_EQ(dir_.Read(kMailerTallyFile).size(), 5u * 56);
}

TEST_F(MailerListTest, TheDateScanTakesTheFirstPlusLineWhileTheMailersAreCounted) {
  struct Case {
    std::string log, after;
  } cases[] = {
      {"x\n+ \n+ 2019.10.21 13:56:33 BINKP\n+ 2020.01.01 Mailer Z\n", "2019.10.21"},
      {"+ 2019\n", "2019"},
      {"no plus line\n", ""},
  };
  for (const auto& c : cases) {
    PlusLineDate date(10);
    Collect("mis.log", c.log, &date);
    EXPECT_EQ(date.date(), c.after) << c.log;
  }
  EXPECT_EQ(Records().back().mailer, "Z");  // counting went on past the date
}

}  // namespace
}  // namespace hubtally
