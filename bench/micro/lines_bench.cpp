// Line splitting and field cutting: the work done on every line of every log.
#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>

#include "base/line_reader.h"
#include "base/text_field.h"
#include "collect/log_counts.h"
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

// One reading of a 32 MB log read from the file, as a run reads it, for the
// modes of `readers`: the line ends, the classifier, what the marked lines
// count, the counts held.
void ReadLogFile(benchmark::State& state, hubtally::LogKind kind, hubtally::LogReaders readers,
                 const std::vector<std::string>& lines) {
  microbench::ScratchDirectory dir;
  const std::string text = microbench::Text(lines, 32 << 20);
  std::ofstream("host.log", std::ios::binary) << text;
  const std::atomic<bool> cancel = false;
  for (auto _ : state) {
    hubtally::LogCounts counts(kind, readers);
    LineReader reader;
    reader.Open("host.log");
    hubtally::ReadHostLog(kind, reader, hubtally::OwnAddresses{}, cancel, counts);
    benchmark::DoNotOptimize(counts.nodes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The server log for the N mode alone, and for N, M and T.
void BM_ServerLogReading(benchmark::State& state) {
  hubtally::LogReaders readers;
  readers.nodes = true;
  readers.mailers = readers.addresses = state.range(0) == 1;
  ReadLogFile(state, hubtally::LogKind::kServer, readers, microbench::ServerLines());
}
BENCHMARK(BM_ServerLogReading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The utility log for the E and N modes.
void BM_UtilityLogReading(benchmark::State& state) {
  hubtally::LogReaders readers;
  readers.echo = readers.nodes = true;
  ReadLogFile(state, hubtally::LogKind::kUtility, readers, microbench::UtilityLines());
}
BENCHMARK(BM_UtilityLogReading)->Unit(benchmark::kMillisecond);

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
