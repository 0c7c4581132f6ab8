// Store search and update: one counted line's work in the tally files,
// activity-log line included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "control/run.h"
#include "sample_lines.h"
#include "store/echo_store.h"
#include "store/node_store.h"
#include "support/small_random.h"

namespace {

using hubtally::EchoStore;
using hubtally::NodeCount;
using hubtally::NodeStore;
using hubtally::Run;
using hubtally::SmallRandom;

// Searches and counts over 300 node addresses, the busy ones met most.
void BM_NodeStoreRecord(benchmark::State& state) {
  microbench::ScratchDirectory dir;
  Run run;
  run.LOGFILE.Open("hubtally.log");
  std::vector<std::string> addresses;
  for (int k = 0; k < 300; ++k)
    addresses.push_back("2:" + std::to_string(5000 + k) + "/" + std::to_string(k));
  NodeStore store(run);
  store.Create();
  SmallRandom next{1};
  for (auto _ : state) {
    uint32_t pick = next(300);
    store.Record(addresses[pick * pick / 300], " Incoming Connection from ", NodeCount::kInSize,
                 4126);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_NodeStoreRecord);

// FINDRECORD then EDITRECORD over 500 echo names, searched in lower case.
void BM_EchoStoreCount(benchmark::State& state) {
  microbench::ScratchDirectory dir;
  Run run;
  run.LOGFILE.Open("hubtally.log");
  run.TEMPDOMAIN = "fidonet";
  std::vector<std::string> names;
  EchoStore store(run);
  store.Create();
  for (int k = 0; k < 500; ++k) {
    names.push_back("echo_area_" + std::to_string(k));
    store.Append({hubtally::UPCASESTR(names.back()), "fidonet", 0, 0, 0});
  }
  SmallRandom next{1};
  for (auto _ : state) {
    int32_t found = store.FINDRECORD(names[next(500)]);
    run.search.CURREC = found;
    store.EDITRECORD();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_EchoStoreCount);

}  // namespace
