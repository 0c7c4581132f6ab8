#include "collect/mailer_collector.h"

#include <gtest/gtest.h>

#include "collect/line_reader.h"
#include "store/mailer_store.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

class MailerCollectorTest : public testing::Test {
 protected:
  MailerCollectorTest() : in_dir_(dir_.path()), store_(run_) {
    EXPECT_EQ(store_.Create(), 0);
    run_.LASTREC = 1;
    store_.Append(MAILERLOG{});
  }

  void Collect(const std::string& name, const std::string& content, bool scan_date = false) {
    dir_.Write(name, content);
    LineReader log;
    ASSERT_EQ(log.Open(name), 0);
    MAILDATAMIS(run_, store_, log, scan_date);
  }
  std::vector<MAILERLOG> Records() {
    return MirroredRecords<MailerCodec>::Load(kMailerFile, 1, run_.LASTREC);
  }

  TempDir dir_;
  DirectoryChange in_dir_;
  hubtally::Run run_;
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
  EXPECT_EQ(r[0].MAILER, "");
  EXPECT_EQ(r[0].MATCHES, 1);
  EXPECT_EQ(r[1].MAILER, "binkd/1.1a-99 (linux)");
  EXPECT_EQ(r[1].MATCHES, 2);
  EXPECT_EQ(r[2].MAILER, "Mailer X");
  EXPECT_EQ(r[3].MAILER, long_name.substr(0, 50));
  EXPECT_EQ(r[3].MATCHES, 2);
}

TEST_F(MailerCollectorTest, LogsOfOneRunCountIntoOneList) {
  Collect("mis.log", "Mailer A\nMailer B\n");
  Collect("fidopoll.log", "x Mailer B\nx Mailer B\nx Mailer C\n");
  Collect("empty.log", "");
  auto r = Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].MATCHES, 1);
  EXPECT_EQ(r[2].MAILER, "B");
  EXPECT_EQ(r[2].MATCHES, 3);
  EXPECT_EQ(r[3].MAILER, "C");
  EXPECT_EQ(run_.LASTREC, 4);
  EXPECT_EQ(dir_.Read(kMailerFile).size(), 5u * 56);
}

TEST_F(MailerCollectorTest, TheDateScanTakesTheFirstPlusLineUnlessADateIsSet) {
  struct Case {
    std::string before, log, after;
  } cases[] = {
      {"", "x\n+ \n+ 2019.10.21 13:56:33 BINKP\n+ 2020.01.01\n", "2019.10.21"},
      {"", "+ 2019\n", "2019"},
      {"", "no plus line\n", ""},
      {"191021", "+ 2019.10.21 13:56:33\n", "191021"},  // a date from the echo mode stays
  };
  for (const auto& c : cases) {
    run_.ECHODATE = c.before;
    Collect("mis.log", c.log, true);
    EXPECT_EQ(run_.ECHODATE, c.after) << c.log;
  }
}

}  // namespace
}  // namespace hubtally
