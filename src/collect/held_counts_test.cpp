#include "collect/held_counts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "store/echo_store.h"
#include "support/small_random.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

// $TMPDIR for the length of a scope.
class TmpdirSetting {
 public:
  explicit TmpdirSetting(const std::string& dir) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TmpdirSetting() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> old_;
};

struct NodeRow {
  NodeCount what;
  std::string address;
  int32_t amount, size;
  bool operator==(const NodeRow&) const = default;
};

struct EchoRow {
  EchoCountKind kind;
  std::string echo, network;
  bool operator==(const EchoRow&) const = default;
};

std::string Text(SmallRandom& random, size_t most) {
  std::string text(random(static_cast<uint32_t>(most + 1)), 'a');
  for (char& c : text) c = static_cast<char>("ab:/.@ \x01\xff"[random(9)]);
  return text;
}

// Counts of every shape, as many as fill several chunks (a node count is a
// few bytes): addresses and names past their width (cut), empty ones, zero
// and negative amounts, a network that changes now and then and sometimes to
// empty. Held with the chunks past `memory` in the temporary file, they come
// back in order and cut, once.
TEST(HeldCountsTest, CountsComeBackInOrderFromMemoryAndFromTheFile) {
  TempDir tmp;
  TmpdirSetting in_tmp(tmp.path());
  constexpr NodeCount kKinds[] = {NodeCount::kMessageIn, NodeCount::kConnection,
                                  NodeCount::kBytesOut, NodeCount::kQwkIn};
  for (size_t memory : {size_t{0}, HoldingSpace::kChunkBytes, kHeldMemory}) {
    SCOPED_TRACE(memory);
    SmallRandom random{static_cast<uint32_t>(memory + 1)};
    auto space = std::make_shared<HoldingSpace>(memory);
    HeldNodeCounts nodes(space);
    HeldEchoCounts echoes(space);
    std::vector<NodeRow> node_rows;
    std::vector<EchoRow> echo_rows;
    std::string network;
    for (int k = 0; k < 60000; ++k) {
      const NodeCount what = kKinds[random(4)];
      const std::string address = Text(random, 20);
      const int32_t amount = random(3) == 0 ? 0 : static_cast<int32_t>(random.Step());
      const int32_t size = random(2) == 0 ? 0 : -static_cast<int32_t>(random(1000));
      nodes.Add(address, what, amount, size);
      node_rows.push_back({what, address.substr(0, kNodeNameWidth), amount, size});
      if (random(50) == 0) network = Text(random, 12);
      const auto kind = static_cast<EchoCountKind>(random(3));
      const std::string echo = Text(random, 60);
      echoes.Add(kind, echo, network);
      echo_rows.push_back({kind, echo.substr(0, kEchoNameWidth), network.substr(0, 8)});
    }
    EXPECT_EQ(nodes.size(), node_rows.size());
    std::vector<NodeRow> node_back;
    nodes.Replay([&](const HeldNodeCount& c) {
      node_back.push_back({c.what, std::string(c.address), c.amount, c.size});
    });
    std::vector<EchoRow> echo_back;
    echoes.Replay([&](const HeldEchoCount& c) {
      echo_back.push_back({c.kind, std::string(c.echo), std::string(c.network)});
    });
    EXPECT_TRUE(node_back == node_rows);
    EXPECT_TRUE(echo_back == echo_rows);
    int again = 0;
    nodes.Replay([&](const HeldNodeCount&) { ++again; });
    EXPECT_EQ(again, 0);
  }
  // The file had no name: nothing is left where it was made.
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// A temporary file that cannot be made stops the holding at the first chunk
// past the memory, with the file's own words.
TEST(HeldCountsTest, ATemporaryFileThatCannotBeMadeStopsAtTheFirstChunkPastTheMemory) {
  TempDir tmp;
  TmpdirSetting missing(tmp / "missing");
  auto space = std::make_shared<HoldingSpace>(HoldingSpace::kChunkBytes);
  HeldNodeCounts nodes(space);
  uint64_t added = 0;
  try {
    for (;; ++added) nodes.Add("2:5020/1042", NodeCount::kBytesIn, 1000);
  } catch (const RunError& error) {
    EXPECT_EQ(
        error.console_lines(),
        (std::vector<std::string>{"File handling error occurred. Details: File not found",
                                  "temporary file of the counts held for their mode's turn"}));
  }
  const uint64_t per_chunk = HoldingSpace::kChunkBytes / (2 + 11 + 4);
  EXPECT_EQ(added, 2 * per_chunk);  // the first chunk kept, the second filled
}

// A temporary file cut short by someone else while the counts wait in it
// stops their writing with an input/output error, not a wrong count or a
// loop.
TEST(HeldCountsTest, ATemporaryFileCutShortStopsTheReplay) {
  TempDir tmp;
  TmpdirSetting in_tmp(tmp.path());
  auto space = std::make_shared<HoldingSpace>(0);
  HeldNodeCounts nodes(space);
  for (int k = 0; k < 20000; ++k) nodes.Add("2:5020/1042", NodeCount::kBytesIn, k + 1);
  // The file has no name: it is found among the process's open files.
  int cut = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (target.starts_with(tmp.path() + "/")) {
      cut += ::truncate(fd.path().c_str(), 100) == 0;
    }
  }
  ASSERT_EQ(cut, 1);
  try {
    nodes.Replay([](const HeldNodeCount&) {});
    ADD_FAILURE() << "no stop";
  } catch (const RunError& error) {
    EXPECT_EQ(
        error.console_lines(),
        (std::vector<std::string>{"File handling error occurred. Details: Input/output error",
                                  "temporary file of the counts held for their mode's turn"}));
  }
}

}  // namespace
}  // namespace hubtally
