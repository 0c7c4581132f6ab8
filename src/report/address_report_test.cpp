/*
 * Checks the address listing in memory and on file. The AddressSortTest cases run SortByAddress
 * and then MarkRepeats, in that order because MarkRepeats compares only neighbouring entries. The
 * AddressReportTest cases store entries in a tally file, load them again, and compare the text of
 * the written report with the text expected.
 */
#include "report/address_report.h"

#include <gtest/gtest.h>

#include <tuple>

#include "report/page.h"
#include "store/tally_file.h"
#include "support/report_test_base.h"

namespace hubtally {
namespace {

AddressTally Entry(int32_t zone, int32_t net, int32_t node, std::string network = "fidonet",
                   int32_t seen = 1) {
  return AddressTally{zone, net, node, std::move(network), seen, 0};
}

// (zone, net, node, domain) of the entries still listed, in order.
std::vector<std::string> Listed(const std::vector<AddressTally>& table) {
  std::vector<std::string> out;
  for (const AddressTally& e : table) {
    if (e.zone != 0) {
      out.push_back(std::to_string(e.zone) + ":" + std::to_string(e.net) + "/" +
                    std::to_string(e.node) + "@" + e.network);
    }
  }
  return out;
}

TEST(AddressSortTest, ListsTheLowestNodeOfEachZoneAndNet) {
  // Entries with equal keys can change places. In the case with domains a, b and then 1:1/1, the
  // first step swaps a with 1:1/1, which gives 1:1/1, b, a. No later step exchanges b and a,
  // because their keys are equal, so b is the one listed. Without a smaller entry behind it, a
  // stays first, as in the case before.
  struct Case {
    std::vector<AddressTally> table;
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

TEST(AddressSortTest, MarkingAgreesWithThePairwiseLoopInPlace) {
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    // The unsigned product wraps, which is well defined, and the fixed seed repeats the same
    // number sequence on each run. The result is taken from the upper 16 bits because the low bits
    // of such a generator repeat after short cycles.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 16) % n);
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<AddressTally> table;
    // The small ranges force many repeats: zones 0 to 2, nets 0 to 3, nodes 0 to 4. A size of 0 to
    // 29 also covers the empty table, and zone 0 covers entries that count as marked from the
    // start.
    for (int i = next(30); i > 0; --i) table.push_back(Entry(next(3), next(4), next(5)));
    SortByAddress(table);
    for (size_t i = 1; i < table.size(); ++i) {
      auto key = [](const AddressTally& e) { return std::tie(e.zone, e.net, e.node); };
      ASSERT_LE(key(table[i - 1]), key(table[i]));
    }
    // Copied after the sort and before MarkRepeats, so that both ways of marking start from the
    // same order.
    std::vector<AddressTally> literal = table;
    for (size_t a = 0; a < literal.size(); ++a) {
      for (size_t b = a + 1; b < literal.size(); ++b) {
        if (literal[a].zone == literal[b].zone && literal[a].net == literal[b].net) {
          literal[b].zone = 0;
        }
      }
    }
    MarkRepeats(table);
    for (size_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i].zone, literal[i].zone) << i;
  }
}

class AddressReportTest : public ReportTestBase {
 protected:
  // onetlist.dat holding `entries`, read back and reported as the T mode does.
  void Report(const std::vector<AddressTally>& entries, const std::string& date) {
    RecordIndex last = 0;
    {
      // The inner scope ends the writer's life before Load opens the same file by name.
      TallyFile<AddressCodec> file;
      ASSERT_EQ(file.Create(kAddressTallyFile), 0);
      for (const AddressTally& e : entries) last = file.Append(e);
    }
    AddressReport report =
        MakeAddressReport(TallyFile<AddressCodec>::Load(kAddressTallyFile, 1, last), date);
    ReportFile out(kAddressReportFile);
    WriteAddressReport(out, report, page_);
  }
};

TEST_F(AddressReportTest, OneLinePerZoneAndNetWithItsOwnCount) {
  // The second 1:234 entry is dropped along with its count, so the row shows 12 and not 17. The
  // last entry has values wider than their columns: they are written whole and push the rest of
  // the row to the right.
  Report({Entry(1, 234, 567, "fidonet", 12), Entry(1, 234, 9999, "fidonet", 5),
          Entry(0, 1, 1, "zero", 3), Entry(21, 1, 100, "fsxnet", 1),
          Entry(2147483647, 2147483647, -2147483647, "x", -1)},
         "2019.10.21");
  // Lines are centred in 78 columns with the odd space on the left: 23 stars leave 55, split 28
  // and 27.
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
  // Five entries make six records of 32 bytes, because record 0 stands before them. That is why
  // Report loads from record 1.
  EXPECT_EQ(dir_.Read(kAddressTallyFile).size(), 6u * 32);  // the list is not changed
}

TEST_F(AddressReportTest, AnEmptyListGivesTheFrameAlone) {
  Report({}, "2019.10.21");
  std::string report = dir_.Read("onetrpt.rpt");
  std::string rule =
      Centre("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  // After the rule's own line end come the blank line before the rows and the one after them, with
  // nothing between.
  std::string tail = "           Zone                     Domain              Matches\n" + rule +
                     "\n\n\n" + rule + "\n\n" + Footer();
  // Without this check a report shorter than the tail would make the unsigned subtraction below
  // wrap, and substr would throw.
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

}  // namespace
}  // namespace hubtally
