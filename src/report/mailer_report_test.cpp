/*
 * Runs the report on tally files written and read back through TallyFile, so order and layout are
 * checked on records as the store returns them. List builds the table, SortedNames shows the order
 * alone, and Write produces the file whose text the layout tests compare.
 */
#include "report/mailer_report.h"

#include <gtest/gtest.h>

#include "report/page.h"
#include "store/tally_file.h"
#include "support/report_test_base.h"

namespace hubtally {
namespace {

class MailerReportTest : public ReportTestBase {
 protected:
  // maillist.dat with the blank record and `names` (each counted `count`
  // times), read back as the M mode reads it.
  std::vector<MailerTally> List(const std::vector<std::string>& names, int32_t count = 1) {
    TallyFile<MailerCodec> file;
    EXPECT_EQ(file.Create(kMailerTallyFile), 0);
    // The blank record goes in ahead of the names, and its empty name sorts last; without it,
    // MakeMailerReport would drop a real name.
    file.Append(MailerTally{});
    for (const std::string& name : names) file.Append(MailerTally{name, count});
    return TallyFile<MailerCodec>::Load(kMailerTallyFile, 1, file.LastRecord());
  }
  static std::vector<std::string> SortedNames(std::vector<MailerTally> table) {
    std::vector<std::string> names;
    const std::vector<MailerTally> sorted = SortMailers(std::move(table));
    for (const MailerTally& m : sorted) names.push_back(m.mailer);
    return names;
  }
  void Write(std::vector<MailerTally> table, std::string date) {
    ReportFile out(kMailerReportFile);
    WriteMailerReport(out, MakeMailerReport(std::move(table), std::move(date)), page_);
  }
};

TEST_F(MailerReportTest, NamesComeInDescendingByteOrderWithTheBlankRecordLast) {
  // In bytes 'z' is 0x7A, 'a' 0x61 and 'Z' 0x5A, so "Zed" comes after "alpha".
  EXPECT_EQ(SortedNames(List({"alpha", "Zed", "zed"})),
            (std::vector<std::string>{"zed", "alpha", "Zed", ""}));
  // Bytes compare unsigned; a name sorts after every longer name it begins.
  EXPECT_EQ(SortedNames(List({"a", "ab", "\xc3\xa9t\xc3\xa9", "z", "B"})),
            (std::vector<std::string>{"\xc3\xa9t\xc3\xa9", "z", "ab", "a", "B", ""}));
}

TEST_F(MailerReportTest, TheReportListsEveryNameButTheBlankRecord) {
  // The second name has 49 bytes, 9 more than its column, and pushes its count right by as much.
  Write(List({"binkd/1.1a-99 (linux)", "A-name-of-fifty-characters-that-runs-past-the-col"}, 12),
        "2019.10.21");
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
  // The table then holds only the blank record, which is dropped, so just two blank lines stand
  // between the rules.
  Write(List({}), "");
  std::string report = dir_.Read("mailrpt.rpt");
  std::string rule =
      Centre("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  std::string body = "\n       Mailer                                          Count\n" + rule +
                     "\n\n\n" + rule + "\n\n" + Footer();
  // With a shorter report the unsigned subtraction below would wrap and substr would throw, so the
  // test stops here first.
  ASSERT_GE(report.size(), body.size());
  EXPECT_EQ(report.substr(report.size() - body.size()), body);
  EXPECT_NE(report.find("\n" + std::string(78, ' ') + "\n"), std::string::npos);  // the date line
}

}  // namespace
}  // namespace hubtally
