/*
 * Checks the echo sorts against a plain double loop that exchanges whole entries. The sorts under
 * test only rearrange entry numbers and read keys made beforehand, so each result is turned back
 * into a table before the two are compared. The order of ties must agree as well, not just the
 * order of the keys.
 */
#include "report/echo_sort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text_field.h"
#include "report/exchange_sort.h"
#include "support/small_random.h"

namespace hubtally {
namespace {

using Rule = std::function<bool(const EchoTally&, const EchoTally&)>;
using Sort = void (*)(std::vector<uint32_t>&, const EchoSortKeys&);

// Folds case as MakeEchoSortKeys does, so the literal network rules and the prepared keys agree on
// which networks are equal.
std::string Upper(const std::string& s) { return ToUpperAscii(s); }

// The passes as a literal reading states them, over whole entries.
const std::vector<std::pair<Sort, std::vector<Rule>>>& Sorts() {
  // The list follows the order in which SortEchoes applies the sorts (E3, E1, E5, E4, E2), and the
  // combined test below relies on that. The second rules here exchange only entries with equal
  // first keys, without the extra clause that the sorts under test add.
  static const std::vector<std::pair<Sort, std::vector<Rule>>> sorts = {
      {SortByDupes,
       {[](const auto& i, const auto& j) { return i.dupes < j.dupes; },
        [](const auto& i, const auto& j) {
          return i.dupes == j.dupes && i.imported < j.imported;
        }}},
      {SortByIncoming, {[](const auto& i, const auto& j) { return i.imported < j.imported; }}},
      {SortByName, {[](const auto& i, const auto& j) { return i.echo > j.echo; }}},
      {SortByOutgoing,
       {[](const auto& i, const auto& j) { return i.exported < j.exported; },
        [](const auto& i, const auto& j) {
          return i.exported == j.exported && i.imported < j.imported;
        }}},
      {SortByNetwork,
       {[](const auto& i, const auto& j) { return Upper(i.network) > Upper(j.network); },
        [](const auto& i, const auto& j) {
          return Upper(i.network) == Upper(j.network) && i.imported < j.imported;
        }}},
  };
  return sorts;
}

void LiteralPasses(std::vector<EchoTally>& table, const std::vector<Rule>& passes) {
  for (const Rule& rule : passes) {
    for (size_t i = 0; i < table.size(); ++i) {
      for (size_t j = i + 1; j < table.size(); ++j) {
        // The exchange happens at once, so the rest of the inner loop compares against the new
        // entry at i. With incoming counts 1, 3, 2 the first round gives 3, 1, 2 and the second 3,
        // 2, 1.
        if (rule(table[i], table[j])) std::swap(table[i], table[j]);
      }
    }
  }
}

// Tables full of ties: small count ranges, networks differing only in case,
// names repeated (the store never repeats one, the passes must not care).
std::vector<EchoTally> RandomTable(SmallRandom& next, size_t n) {
  static const char* kNetworks[] = {"", "fidonet", "FIDONET", "fsxnet", "FsxNet", "araknet"};
  static const char* kNames[] = {"", "ALPHA", "BETA", "ECHO", "ECHO_2", "Z", "a", "\xe9T\xc9"};
  std::vector<EchoTally> table(n);
  // One range from 1 to 6 serves all three counts of a table. A range of 1 makes every count in a
  // column equal, leaving those passes nothing but ties. Outgoing counts are shifted down by one
  // so that negative values occur too.
  uint32_t range = 1 + next(6);
  for (EchoTally& e : table) {
    e.echo = kNames[next(8)] + std::to_string(next(3));
    e.network = kNetworks[next(6)];
    e.imported = static_cast<int32_t>(next(range));
    e.exported = static_cast<int32_t>(next(range)) - 1;
    e.dupes = static_cast<int32_t>(next(range));
  }
  return table;
}

std::vector<std::string> Names(const std::vector<EchoTally>& table) {
  std::vector<std::string> out;
  for (const EchoTally& e : table) {
    // All five fields go into the text, so two tied entries in the wrong order show up unless they
    // are alike in everything.
    out.push_back(e.echo + "/" + e.network + "/" + std::to_string(e.imported) + "/" +
                  std::to_string(e.exported) + "/" + std::to_string(e.dupes));
  }
  return out;
}

TEST(EchoSortTest, EverySortLeavesWhatItsLiteralPassesLeave) {
  SmallRandom random{77};
  for (int t = 0; t < 400; ++t) {
    std::vector<EchoTally> table = RandomTable(random, t % 45);
    // The keys are indexed by entry number in the unsorted table. Since the sorts change only
    // `order`, one set of keys serves all of them, while each literal run needs a fresh copy.
    EchoSortKeys keys = MakeEchoSortKeys(table);
    for (const auto& [sort, passes] : Sorts()) {
      std::vector<EchoTally> literal = table;
      LiteralPasses(literal, passes);
      std::vector<uint32_t> order = TableOrder(table.size());
      sort(order, keys);
      std::vector<EchoTally> got;
      for (uint32_t k : order) got.push_back(table[k]);
      ASSERT_EQ(Names(got), Names(literal)) << "table " << t;
    }
  }
}

TEST(EchoSortTest, SortsAppliedOneAfterAnotherAsTheReportAppliesThem) {
  // E3, E1, E5, E4, E2: each sort works on what the one before it left.
  SmallRandom random{5};
  for (int t = 0; t < 200; ++t) {
    std::vector<EchoTally> table = RandomTable(random, 30);
    EchoSortKeys keys = MakeEchoSortKeys(table);
    std::vector<EchoTally> literal = table;
    std::vector<uint32_t> order = TableOrder(table.size());
    for (size_t s = 0; s < Sorts().size(); ++s) {
      // The low five bits of t pick the sorts, so 200 rounds go through all 32 combinations at
      // least six times. For t = 18, bits 1 and 4 are set: SortByIncoming runs, then SortByNetwork
      // on the order it left.
      if ((t >> s & 1) == 0) continue;
      LiteralPasses(literal, Sorts()[s].second);
      Sorts()[s].first(order, keys);
    }
    std::vector<EchoTally> got;
    for (uint32_t k : order) got.push_back(table[k]);
    ASSERT_EQ(Names(got), Names(literal)) << "table " << t;
  }
}

}  // namespace
}  // namespace hubtally
