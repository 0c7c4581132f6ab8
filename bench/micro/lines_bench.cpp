// Line splitting and field cutting: the work done on every line of every log.
#include <benchmark/benchmark.h>

#include <fstream>

#include "base/line_reader.h"
#include "base/text_field.h"
#include "collect/node_collectors.h"
#include "collect/node_count_rules.h"
#include "sample_lines.h"

namespace {

using hubtally::LineReader;

// A 32 MB server log read line by line; argument 1 ends the lines with CR LF.
void BM_LineReader(benchmark::State& state) {
  microbench::ScratchDirectory dir;
  std::string text = microbench::Text(microbench::ServerLines(), 32 << 20);
  if (state.range(0) == 1) {
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    text.swap(crlf);
  }
  std::ofstream("mis.log", std::ios::binary) << text;
  for (auto _ : state) {
    LineReader reader;
    reader.Open("mis.log");
    std::string_view line;
    size_t lines = 0;
    while (reader.Next(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LineReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The marker tests of the server collector on every line of a server log.
void BM_ServerMarkers(benchmark::State& state) {
  const auto& lines = microbench::ServerLines();
  size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  for (auto _ : state) {
    int hits = 0;
    for (const std::string& s : lines) {
      std::string_view line(s);
      hits += hubtally::Holds(line, " BINKP ") + hubtally::Holds(line, "Authenticating ") +
              hubtally::Holds(line, "Unsecured session") + hubtally::Holds(line, "Receiving: ") +
              hubtally::Holds(line, "Sending: ");
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_ServerMarkers);

// Counts that are only counted.
class DiscardedCounts final : public hubtally::SectionedNodeCounts {
 public:
  void StartLog(std::string_view, hubtally::NewNodeText) override {}
  void StartSection(std::string_view) override {}
  void Add(std::string_view, hubtally::NodeCount, int32_t) override { ++adds; }
  void AddHeld(hubtally::HeldCounts&) override {}
  int64_t adds = 0;
};

// The server-log counter on every line of a 32 MB server log read from the
// file: the line ends, the marker searches, and what the marked lines count.
void BM_ServerLogCounter(benchmark::State& state) {
  microbench::ScratchDirectory dir;
  const std::string text = microbench::Text(microbench::ServerLines(), 32 << 20);
  std::ofstream("mis.log", std::ios::binary) << text;
  for (auto _ : state) {
    DiscardedCounts out;
    hubtally::ServerLogCounter counter(out);
    LineReader reader;
    reader.Open("mis.log");
    counter.StartLog("mis.log");
    std::string_view line;
    while (reader.Next(line)) counter.Line(reader, line);
    benchmark::DoNotOptimize(out.adds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ServerLogCounter)->Unit(benchmark::kMillisecond);

// The echomail and node collectors' tests and cuts on every utility-log line.
void BM_UtilityFields(benchmark::State& state) {
  const auto& lines = microbench::UtilityLines();
  size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  for (auto _ : state) {
    size_t total = 0;
    for (const std::string& s : lines) {
      std::string_view line(s);
      if (hubtally::Holds(line, " Import #") && hubtally::Holds(line, " to ")) {
        total += hubtally::FieldAfter(line, "to ", " ").size();
      }
      if (hubtally::Holds(line, " Export ") && hubtally::Holds(line, " to ")) {
        total += hubtally::FieldAfter(line, "Export ", " ").size();
        total += hubtally::FieldAfter(line, "@", " ").size();
        total += hubtally::NodeLogField(line, " to ", "@").size();
      }
      if (hubtally::Holds(line, " Duplicate message found in ")) {
        total += hubtally::FieldAfter(line, "Duplicate message found in ", " ").size();
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_UtilityFields);

// A transfer line's size: the cut after "(" and the comma-skipping reader.
void BM_TransferSize(benchmark::State& state) {
  std::vector<std::string> lines;
  for (const std::string& line : microbench::ServerLines()) {
    if (hubtally::Holds(line, "Sending: ") || hubtally::Holds(line, "Receiving: ")) {
      lines.push_back(line);
    }
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& line : lines) sum += hubtally::TransferSize(line);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_TransferSize);

}  // namespace
