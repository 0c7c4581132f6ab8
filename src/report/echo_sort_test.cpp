#include "report/echo_sort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/exchange_sort.h"
#include "support/small_random.h"

namespace hubtally {
namespace {

using Rule = std::function<bool(const ECHORECORD&, const ECHORECORD&)>;
using Sort = void (*)(std::vector<uint32_t>&, const EchoSortKeys&);

std::string Upper(const std::string& s) { return UPCASESTR(s); }

// The passes as a literal reading states them, over whole entries.
const std::vector<std::pair<Sort, std::vector<Rule>>>& Sorts() {
  static const std::vector<std::pair<Sort, std::vector<Rule>>> sorts = {
      {SortByDupes,
       {[](const auto& i, const auto& j) { return i.E_DUPE < j.E_DUPE; },
        [](const auto& i, const auto& j) {
          return i.E_DUPE == j.E_DUPE && i.E_ICOUNT < j.E_ICOUNT;
        }}},
      {SortByIncoming, {[](const auto& i, const auto& j) { return i.E_ICOUNT < j.E_ICOUNT; }}},
      {SortByName, {[](const auto& i, const auto& j) { return i.E_NAME > j.E_NAME; }}},
      {SortByOutgoing,
       {[](const auto& i, const auto& j) { return i.E_OCOUNT < j.E_OCOUNT; },
        [](const auto& i, const auto& j) {
          return i.E_OCOUNT == j.E_OCOUNT && i.E_ICOUNT < j.E_ICOUNT;
        }}},
      {SortByNetwork,
       {[](const auto& i, const auto& j) { return Upper(i.E_DOMAIN) > Upper(j.E_DOMAIN); },
        [](const auto& i, const auto& j) {
          return Upper(i.E_DOMAIN) == Upper(j.E_DOMAIN) && i.E_ICOUNT < j.E_ICOUNT;
        }}},
  };
  return sorts;
}

void LiteralPasses(std::vector<ECHORECORD>& table, const std::vector<Rule>& passes) {
  for (const Rule& rule : passes) {
    for (size_t i = 0; i < table.size(); ++i) {
      for (size_t j = i + 1; j < table.size(); ++j) {
        if (rule(table[i], table[j])) std::swap(table[i], table[j]);
      }
    }
  }
}

// Tables full of ties: small count ranges, networks differing only in case,
// names repeated (the store never repeats one, the passes must not care).
std::vector<ECHORECORD> RandomTable(SmallRandom& next, size_t n) {
  static const char* kNetworks[] = {"", "fidonet", "FIDONET", "fsxnet", "FsxNet", "araknet"};
  static const char* kNames[] = {"", "ALPHA", "BETA", "ECHO", "ECHO_2", "Z", "a", "\xe9T\xc9"};
  std::vector<ECHORECORD> table(n);
  uint32_t range = 1 + next(6);
  for (ECHORECORD& e : table) {
    e.E_NAME = kNames[next(8)] + std::to_string(next(3));
    e.E_DOMAIN = kNetworks[next(6)];
    e.E_ICOUNT = static_cast<int32_t>(next(range));
    e.E_OCOUNT = static_cast<int32_t>(next(range)) - 1;
    e.E_DUPE = static_cast<int32_t>(next(range));
  }
  return table;
}

std::vector<std::string> Names(const std::vector<ECHORECORD>& table) {
  std::vector<std::string> out;
  for (const ECHORECORD& e : table) {
    out.push_back(e.E_NAME + "/" + e.E_DOMAIN + "/" + std::to_string(e.E_ICOUNT) + "/" +
                  std::to_string(e.E_OCOUNT) + "/" + std::to_string(e.E_DUPE));
  }
  return out;
}

TEST(EchoSortTest, EverySortLeavesWhatItsLiteralPassesLeave) {
  SmallRandom random{77};
  for (int t = 0; t < 400; ++t) {
    std::vector<ECHORECORD> table = RandomTable(random, t % 45);
    EchoSortKeys keys = MakeEchoSortKeys(table);
    for (const auto& [sort, passes] : Sorts()) {
      std::vector<ECHORECORD> literal = table;
      LiteralPasses(literal, passes);
      std::vector<uint32_t> order = TableOrder(table.size());
      sort(order, keys);
      std::vector<ECHORECORD> got;
      for (uint32_t k : order) got.push_back(table[k]);
      ASSERT_EQ(Names(got), Names(literal)) << "table " << t;
    }
  }
}

TEST(EchoSortTest, SortsAppliedOneAfterAnotherAsTheReportAppliesThem) {
  // E3, E1, E5, E4, E2: each sort works on what the one before it left.
  SmallRandom random{5};
  for (int t = 0; t < 200; ++t) {
    std::vector<ECHORECORD> table = RandomTable(random, 30);
    EchoSortKeys keys = MakeEchoSortKeys(table);
    std::vector<ECHORECORD> literal = table;
    std::vector<uint32_t> order = TableOrder(table.size());
    for (size_t s = 0; s < Sorts().size(); ++s) {
      if ((t >> s & 1) == 0) continue;
      LiteralPasses(literal, Sorts()[s].second);
      Sorts()[s].first(order, keys);
    }
    std::vector<ECHORECORD> got;
    for (uint32_t k : order) got.push_back(table[k]);
    ASSERT_EQ(Names(got), Names(literal)) << "table " << t;
  }
}

}  // namespace
}  // namespace hubtally
