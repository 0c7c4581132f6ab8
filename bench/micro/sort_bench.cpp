// Each exchange sort of the reports at 1,000, 10,000 and 100,000 entries, on
// adversarial tables: "worst" is the reverse of each sort's order (the
// literal pass exchanges at every comparison), "ties" draws every key from a
// handful of values. The literal pass is measured beside them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "report/echo_sort.h"
#include "report/exchange_sort.h"
#include "report/node_report.h"
#include "support/small_random.h"

namespace {

using hubtally::EchoSortKeys;
using hubtally::EchoTally;
using hubtally::NodeTally;
using hubtally::SmallRandom;

// The values are passed as the second benchmark argument, so kTies shows up as "ties" equal to 1.
enum Kind { kWorst = 0, kTies = 1 };

// Zero-padding to eight digits makes text order agree with number order: 42 becomes 00000042. `k`
// must have at most eight digits, or the unsigned subtraction wraps.
std::string Padded(size_t k) {
  std::string digits = std::to_string(k);
  return std::string(8 - digits.size(), '0') + digits;
}

std::vector<EchoTally> EchoTable(size_t n, Kind kind) {
  // Listed in descending order when case is ignored, with the empty name last.
  static const char* kNetworks[] = {"zednet", "tqwnet", "hobbynet", "FSXNET", "fidonet", ""};
  std::vector<EchoTally> table(n);
  SmallRandom next{7};
  for (size_t k = 0; k < n; ++k) {
    EchoTally& e = table[k];
    if (kind == kWorst) {
      // Counts rise while names fall: with n = 1,000 the first row has count 0 and ECHO_00001000,
      // the last 999 and ECHO_00000001.
      e.imported = e.exported = e.dupes = static_cast<int32_t>(k);
      e.echo = "ECHO_" + Padded(n - k);
      // Cuts the table into six runs in the list's order; with n = 1,000, row 500 gets index 3,
      // FSXNET.
      e.network = kNetworks[k * 6 / n];
    } else {
      e.imported = static_cast<int32_t>(next(10));
      e.exported = static_cast<int32_t>(next(10));
      e.dupes = static_cast<int32_t>(next(3));
      e.echo = "ECHO_" + Padded(next(20));
      e.network = kNetworks[next(6)];
    }
  }
  return table;
}

// The sort is a template argument, so each one is registered as its own benchmark. The keys are
// built once, outside the timed loop.
template <void (*Sort)(std::vector<uint32_t>&, const EchoSortKeys&)>
void BM_EchoSort(benchmark::State& state) {
  size_t n = static_cast<size_t>(state.range(0));
  EchoSortKeys keys = hubtally::MakeEchoSortKeys(EchoTable(n, static_cast<Kind>(state.range(1))));
  for (auto _ : state) {
    // The sort rearranges `order` in place, so each iteration needs a fresh one; building it is
    // part of the measured time.
    std::vector<uint32_t> order = hubtally::TableOrder(n);
    Sort(order, keys);
    benchmark::DoNotOptimize(order.data());
  }
}

// Registers six cases, three sizes with both kinds, in the argument order the benchmarks read:
// size first, then kind.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {1000, 10000, 100000}) {
    for (int64_t kind : {kWorst, kTies}) b->Args({n, kind});
  }
  b->ArgNames({"n", "ties"})->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_EchoSort, hubtally::SortByDupes)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_EchoSort, hubtally::SortByIncoming)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_EchoSort, hubtally::SortByName)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_EchoSort, hubtally::SortByOutgoing)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_EchoSort, hubtally::SortByNetwork)->Apply(Sizes);

void BM_NodeSort(benchmark::State& state) {
  size_t n = static_cast<size_t>(state.range(0));
  std::vector<NodeTally> table(n);
  SmallRandom next{3};
  for (size_t k = 0; k < n; ++k) {
    // The worst case counts down from n to 1; the ties case has only 20 possible values.
    size_t a = state.range(1) == kWorst ? n - k : next(20);
    // Splits `a` into three parts, so different values give different addresses: 20,003 becomes
    // 4:0/1.
    table[k].node = std::to_string(1 + a % 4) + ":" + std::to_string(a / 4 % 5000) + "/" +
                    std::to_string(a / 20000);
    // Mixes in entries that are not addresses: of the values 0 to 19, 7 becomes "CoveNet", and 0
    // and 14 become empty.
    if (state.range(1) == kTies && a % 7 == 0) table[k].node = a % 2 ? "CoveNet" : "";
  }
  for (auto _ : state) {
    // The copy is left out of the timing. It is needed because the sort works in place, and a
    // second iteration would otherwise meet a sorted table.
    state.PauseTiming();
    std::vector<NodeTally> copy = table;
    state.ResumeTiming();
    hubtally::SortNodes(copy);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_NodeSort)->Apply(Sizes);

// The literal pass with the E1 rule on ascending counts: n(n-1)/2 exchanges.
void BM_LiteralPass(benchmark::State& state) {
  size_t n = static_cast<size_t>(state.range(0));
  std::vector<int32_t> in(n);
  for (size_t k = 0; k < n; ++k) in[k] = static_cast<int32_t>(k);
  for (auto _ : state) {
    std::vector<uint32_t> order = hubtally::TableOrder(n);
    // Larger counts go first, so ascending input is out of order for every pair: 499,500 exchanges
    // at n = 1,000.
    hubtally::ExchangePass(order, [&](uint32_t a, uint32_t b) { return in[a] < in[b]; });
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_LiteralPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// At this size a pass makes 4,999,950,000 exchanges, so the count is fixed at one iteration
// instead of being left to the library.
BENCHMARK(BM_LiteralPass)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
