#include "report/mailer_report.h"

#include <gtest/gtest.h>

#include "report/page.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

class MailerReportTest : public testing::Test {
 protected:
  MailerReportTest() : in_dir_(dir_.path()) {
    run_.BBSNAME = "Board";
    run_.VER = "2.0.0.0";
    run_.SYSOS = "Linux/64";
    run_.ECHODATE = "2019.10.21";
  }

  // maillist.dat with the blank record and `names` (each counted `count` times).
  void List(const std::vector<std::string>& names, int32_t count = 1) {
    MailerStore store(run_);
    ASSERT_EQ(store.Create(), 0);
    store.Append(MAILERLOG{});
    for (const std::string& name : names) store.Append(MAILERLOG{name, count});
  }
  std::vector<std::string> SortedNames() {
    std::vector<std::string> names;
    for (const MAILERLOG& m : MAILDATASORT(run_)) names.push_back(m.MAILER);
    return names;
  }
  // The footer block as every report ends.
  std::string Footer() {
    {
      ReportFile out("footer");
      WriteFooter(out, run_);
      out.Close();
    }
    return dir_.Read("footer");
  }

  TempDir dir_;
  DirectoryChange in_dir_;
  hubtally::Run run_;
};

TEST_F(MailerReportTest, NamesComeInDescendingByteOrderWithTheBlankRecordLast) {
  List({"alpha", "Zed", "zed"});
  EXPECT_EQ(SortedNames(), (std::vector<std::string>{"zed", "alpha", "Zed", ""}));
  // Bytes compare unsigned; a name sorts after every longer name it begins.
  List({"a", "ab", "\xc3\xa9t\xc3\xa9", "z", "B"});
  EXPECT_EQ(SortedNames(),
            (std::vector<std::string>{"\xc3\xa9t\xc3\xa9", "z", "ab", "a", "B", ""}));
}

TEST_F(MailerReportTest, TheReportListsEveryNameButTheBlankRecord) {
  List({"binkd/1.1a-99 (linux)", "A-name-of-fifty-characters-that-runs-past-the-col"}, 12);
  MAILDATAREPORT(run_, MAILDATASORT(run_));
  std::string stars = std::string(28, ' ') + std::string(23, '*') + std::string(27, ' ');
  std::string rule = std::string(4, ' ') +
                     "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-" +
                     "   ";
  std::string expected =
      "\n" + std::string(27, ' ') + "QVX Mailer Report Listing" + std::string(26, ' ') + "\n" +
      Centre("Board") + "\n" + stars + "\n" + std::string(34, ' ') + "2019.10.21" +
      std::string(34, ' ') + "\n" + stars + "\n\n" +
      "       Mailer                                          Count\n" + rule + "\n\n" +
      "       binkd/1.1a-99 (linux)                           12                  \n"
      "       A-name-of-fifty-characters-that-runs-past-the-col        12                  \n"
      "\n" +
      rule + "\n\n" + Footer();
  EXPECT_EQ(dir_.Read("mailrpt.rpt"), expected);
}

TEST_F(MailerReportTest, WithoutMailersTheReportHasNoRows) {
  run_.ECHODATE = "";
  List({});
  MAILDATAREPORT(run_, MAILDATASORT(run_));
  std::string report = dir_.Read("mailrpt.rpt");
  std::string rule =
      Centre("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  std::string body = "\n       Mailer                                          Count\n" + rule +
                     "\n\n\n" + rule + "\n\n" + Footer();
  ASSERT_GE(report.size(), body.size());
  EXPECT_EQ(report.substr(report.size() - body.size()), body);
  EXPECT_NE(report.find("\n" + std::string(78, ' ') + "\n"), std::string::npos);  // the date line
}

}  // namespace
}  // namespace hubtally
