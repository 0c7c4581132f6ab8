/*
 * Checks the address sort, the marking of repeated zone and net pairs, and the text of the listing
 * made from them. The first two tests work on tables in memory, against written-out results and
 * against a plain pairwise loop over generated tables. The fixture's tests go through files
 * instead: they store entries in a temporary directory, run ONETSORT and OTHERNETREPORT, and
 * compare the report text. The expected footer comes from the same WriteFooter as the report, so
 * its wording is not tested here.
 */
#include "report/onet_report.h"

#include <gtest/gtest.h>

#include <tuple>

#include "report/page.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

OTHERNETS Entry(int32_t zone, int32_t net, int32_t node, std::string domain = "fidonet",
                int32_t matched = 1) {
  return OTHERNETS{zone, net, node, std::move(domain), matched, 0};
}

// (zone, net, node, domain) of the entries still listed, in order.
std::vector<std::string> Listed(const std::vector<OTHERNETS>& table) {
  std::vector<std::string> out;
  for (const OTHERNETS& e : table) {
    if (e.ZONE != 0) {
      out.push_back(std::to_string(e.ZONE) + ":" + std::to_string(e.NET) + "/" +
                    std::to_string(e.NODE) + "@" + e.DOMAIN);
    }
  }
  return out;
}

// In the fourth case the exchange of a with 1:1/1 leaves b ahead of a, so b is the one listed. In
// the fifth, zone -1 is listed, since only zone 0 is hidden.
TEST(OnetSortTest, ListsTheLowestNodeOfEachZoneAndNet) {
  struct Case {
    std::vector<OTHERNETS> table;
    std::vector<std::string> listed;
  } cases[] = {
      {{Entry(1, 2, 5), Entry(1, 2, 3), Entry(1, 7, 1)}, {"1:2/3@fidonet", "1:7/1@fidonet"}},
      {{Entry(2, 1, 1), Entry(1, 2, 1), Entry(1, 1, 2), Entry(0, 1, 1), Entry(1, 1, 1)},
       {"1:1/1@fidonet", "1:2/1@fidonet", "2:1/1@fidonet"}},
      // The same address under two domains: the first after the exchange pass.
      {{Entry(1, 2, 3, "a"), Entry(1, 2, 3, "b"), Entry(1, 2, 3, "c")}, {"1:2/3@a"}},
      {{Entry(1, 2, 3, "a"), Entry(1, 2, 3, "b"), Entry(1, 1, 1)}, {"1:1/1@fidonet", "1:2/3@b"}},
      {{Entry(-1, 5, 5), Entry(-1, 5, 4), Entry(0, 5, 3)}, {"-1:5/4@fidonet"}},
      {{}, {}},
  };
  for (auto& c : cases) {
    SortByAddress(c.table);
    MarkRepeats(c.table);
    EXPECT_EQ(Listed(c.table), c.listed);
  }
}

TEST(OnetSortTest, MarkingAgreesWithThePairwiseLoopInPlace) {
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 16) % n);
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<OTHERNETS> table;
    for (int i = next(30); i > 0; --i) table.push_back(Entry(next(3), next(4), next(5)));
    SortByAddress(table);
    // MarkRepeats looks back one entry only, so it needs the entries of a pair side by side; this
    // checks the order it relies on.
    for (size_t i = 1; i < table.size(); ++i) {
      auto key = [](const OTHERNETS& e) { return std::tie(e.ZONE, e.NET, e.NODE); };
      ASSERT_LE(key(table[i - 1]), key(table[i]));
    }
    std::vector<OTHERNETS> literal = table;
    // A marked entry can still match later ones, but only those already at zone 0: with three
    // entries of 1:2 the first marks both others, and the second then sets the third to 0 again.
    for (size_t a = 0; a < literal.size(); ++a) {
      for (size_t b = a + 1; b < literal.size(); ++b) {
        if (literal[a].ZONE == literal[b].ZONE && literal[a].NET == literal[b].NET) {
          literal[b].ZONE = 0;
        }
      }
    }
    MarkRepeats(table);
    for (size_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i].ZONE, literal[i].ZONE) << i;
  }
}

class OnetReportTest : public testing::Test {
 protected:
  OnetReportTest() : in_dir_(dir_.path()) {
    run_.BBSNAME = "Board";
    run_.VER = "2.0.0.0";
    run_.SYSOS = "Linux/64";
    run_.ECHODATE = "2019.10.21";
    EXPECT_EQ(run_.LOGFILE.Open("hubtally.log"), 0);
  }
  std::string Footer() {
    {
      ReportFile out("footer");
      WriteFooter(out, run_);
      out.Close();
    }
    return dir_.Read("footer");
  }

  // The order of these members matters: in_dir_ is built from dir_.path(), and the constructor
  // body opens the log by a relative name once in_dir_ is in place.
  TempDir dir_;
  DirectoryChange in_dir_;
  // Qualified because testing::Test has a member named Run, which hides the type inside this
  // class.
  hubtally::Run run_;
};

TEST_F(OnetReportTest, OneLinePerZoneAndNetWithItsOwnCount) {
  {
    OnetStore store(run_);
    ASSERT_EQ(store.Create(), 0);
    // Node 567 sorts ahead of 9999, so the line for 1:234 shows its count of 12, not 5 or the sum
    // 17.
    for (const OTHERNETS& e : {Entry(1, 234, 567, "fidonet", 12), Entry(1, 234, 9999, "fidonet", 5),
                               Entry(0, 1, 1, "zero", 3), Entry(21, 1, 100, "fsxnet", 1),
                               Entry(2147483647, 2147483647, -2147483647, "x", -1)}) {
      store.Append(e);
    }
  }
  OTHERNETREPORT(run_, ONETSORT(run_));
  std::string stars = std::string(28, ' ') + std::string(23, '*') + std::string(27, ' ');
  std::string rule =
      Centre("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  std::string expected =
      "\n" + std::string(27, ' ') + "QVX Other Network Listing" + std::string(26, ' ') + "\n" +
      Centre("Board") + "\n" + stars + "\n" + Centre("2019.10.21") + "\n" + stars + "\n\n" +
      "           Zone                     Domain              Matches\n" + rule + "\n\n" +
      " 1     234        567        fidonet         12\n"
      " 21    1          100        fsxnet          1\n"
      " 2147483647 2147483647 -2147483647 x               -1\n"
      "\n" +
      rule + "\n\n" + Footer();
  EXPECT_EQ(dir_.Read("onetrpt.rpt"), expected);
  EXPECT_EQ(dir_.Read(kOnetFile).size(), 6u * 32);  // the list is not changed
  run_.LOGFILE.Close();
  std::string log = dir_.Read("hubtally.log");
  // Each log line opens with 20 characters that are not tested: the first line's are cut off, and
  // the second line's are copied from the log itself at 86, which is 20 + 65 for the separator + 1
  // for the line feed.
  EXPECT_EQ(log.substr(20), std::string(kSeparatorText) + "\n" + std::string(log, 86, 20) +
                                " Generating Other Network Report\n");
}

TEST_F(OnetReportTest, AnEmptyListGivesTheFrameAlone) {
  run_.LASTREC = 0;
  {
    OnetStore store(run_);
    ASSERT_EQ(store.Create(), 0);
  }
  OTHERNETREPORT(run_, ONETSORT(run_));
  std::string report = dir_.Read("onetrpt.rpt");
  std::string rule =
      Centre("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  // The three line feeds are the end of the rule line and the two empty lines that would enclose
  // the rows.
  std::string tail = "           Zone                     Domain              Matches\n" + rule +
                     "\n\n\n" + rule + "\n\n" + Footer();
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

}  // namespace
}  // namespace hubtally
