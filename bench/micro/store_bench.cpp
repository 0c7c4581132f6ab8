// Store search and update: one counted line's work in the tally files,
// activity-log line included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/activity_log.h"
#include "sample_lines.h"
#include "store/echo_store.h"
#include "store/node_store.h"
#include "support/small_random.h"

namespace {

using hubtally::ActivityLog;
using hubtally::EchoStore;
using hubtally::NodeCount;
using hubtally::NodeStore;
using hubtally::SmallRandom;

// Searches and counts over 300 node addresses, the busy ones met most.
void BM_NodeStoreRecord(benchmark::State& state) {
  microbench::ScratchDirectory dir;
  ActivityLog log;
  log.Open("hubtally.log");
  std::vector<std::string> addresses;
  for (int k = 0; k < 300; ++k)
    addresses.push_back("2:" + std::to_string(5000 + k) + "/" + std::to_string(k));
  NodeStore store(log);
  store.Create(hubtally::kNodeTallyFile);
  SmallRandom next{1};
  for (auto _ : state) {
    uint32_t pick = next(300);
    store.Count(addresses[pick * pick / 300], NodeCount::kBytesIn, " Incoming Connection from ",
                4126);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_NodeStoreRecord);

// Imports counted into 500 known echoes, named in lower case.
void BM_EchoStoreCount(benchmark::State& state) {
  microbench::ScratchDirectory dir;
  ActivityLog log;
  log.Open("hubtally.log");
  std::vector<std::string> names;
  EchoStore store(log);
  store.Create(hubtally::kEchoTallyFile);
  for (int k = 0; k < 500; ++k) {
    names.push_back("echo_area_" + std::to_string(k));
    store.CountImport(names.back(), "fidonet");
  }
  SmallRandom next{1};
  for (auto _ : state) store.CountImport(names[next(500)], "fidonet");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_EchoStoreCount);

}  // namespace
