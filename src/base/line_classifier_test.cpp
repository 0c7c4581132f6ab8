#include "base/line_classifier.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/random_log.h"
#include "support/scratch_run.h"
#include "support/small_random.h"

namespace hubtally {
namespace {

// Every place of a line where `marker` starts, overlapping ones included, as
// a walk with FindMarker finds them.
std::vector<size_t> Occurrences(std::string_view line, std::string_view marker) {
  std::vector<size_t> out;
  for (size_t from = 0; from <= line.size();) {
    const size_t at = FindMarker(line.substr(from), marker);
    if (at == std::string_view::npos) break;
    out.push_back(from + at);
    from += at + 1;
  }
  return out;
}

// Each line's answer is what each marker's own search of the line answers,
// and marker 0's occurrences are the walk's, however the lines fall across
// the blocks compared at once and the reader's buffer: lines without any,
// lines with several, long lines across the buffer's edges, the file's last
// block cut short, reads of a few hundred bytes that move the buffer often.
TEST(LineClassifierTest, AnswersAsASearchOfTheLineForEachMarkerDoes) {
  ScratchRun f;
  const std::array<std::string_view, 5> sets[] = {
      {" BINKP ", "Sending: ", "ADR ", "@", " to "},
      {"Sending: ", "BINKP", "yy", " BINKP ", "x"},
      {"  ", "to ", "Send", "", " "},
  };
  for (uint32_t seed : {4u, 5u}) {
    f.dir.Write("t.log", RandomLog(seed) + "xx BINKP");  // the last line has no line end
    for (size_t read_limit : {SIZE_MAX, size_t{333}}) {
      for (const auto& markers : sets) {
        LineReader reader(read_limit);
        ASSERT_EQ(reader.Open("t.log"), 0);
        LineClassifier<5> classifier(markers, reader);
        auto expected = [&](std::string_view line) { return ClassifyBySearch(markers, line); };
        std::string_view line;
        size_t lines = 0, quiet = 0, several = 0;
        while (reader.Next(line)) {
          ++lines;
          std::vector<size_t> found;
          const uint32_t held =
              classifier.Classify(reader, line, [&](size_t at) { found.push_back(at); });
          const uint32_t want = expected(line);
          ASSERT_EQ(held, want) << "line " << lines << " [" << markers[0] << "]";
          ASSERT_EQ(found, Occurrences(line, markers[0])) << "line " << lines;
          quiet += want == 0;
          several += found.size() > 1;
        }
        EXPECT_GT(several, 0u);
        if (!markers[3].empty()) {
          EXPECT_GT(quiet, 0u);
        }
        // Opened again, the same reader starts a new stretch: the answers
        // hold from the top.
        ASSERT_EQ(reader.Open("t.log"), 0);
        ASSERT_TRUE(reader.Next(line));
        ASSERT_EQ(classifier.Classify(reader, line), expected(line));
      }
    }
  }
}

// The comparison sixteen bytes at a time and the one a word at a time (the
// one targets without SSE2 run) mark the same places as a byte-wise one,
// for one byte or several, bytes above 127 and NUL included.
TEST(LineClassifierTest, EveryWayOfComparingABlockAgrees) {
  SmallRandom random{7};
  const std::string kBytes = std::string(" BA\0\x7f\x80\xff\x01b", 9);
  std::string block(kMarkBlock, ' ');
  for (int t = 0; t < 3000; ++t) {
    for (char& c : block) c = kBytes[random(kBytes.size())];
    const std::string set = kBytes.substr(random(kBytes.size()), 1 + random(3));
    uint64_t want = 0;
    for (size_t i = 0; i < block.size(); ++i) {
      if (set.find(block[i]) != std::string::npos) want |= uint64_t{1} << i;
    }
    ASSERT_EQ(Bytes64(block.data()).EqualAny(set), want) << t;
    ASSERT_EQ(WordBytes64(block.data()).EqualAny(set), want) << t;
  }
}

// Every way of marking blocks that the machine runs marks the line ends and
// the marked bytes where a byte-wise look does: sets of one byte to the most
// a way takes (line ends, bytes above 127 and NUL among them), blocks of
// every byte value, several blocks in one call.
TEST(LineClassifierTest, EveryWayOfMarkingBlocksAgrees) {
  SmallRandom random{11};
  const std::string kBytes = std::string("\n\r BA\0\x7f\x80\xff\x01" "b\x8a\x1d", 13);
  constexpr size_t kBlocks = 3;
  std::string bytes(kBlocks * kMarkBlock, ' ');
  const BlockMarking ways[] = {BlockMarking::kWords, BlockMarking::kSse2,
                               BlockMarking::kAvx2Nibbles};
  size_t ways_run = 0;
  for (int t = 0; t < 3000; ++t) {
    for (char& c : bytes) c = t % 2 ? kBytes[random(kBytes.size())] : static_cast<char>(random(256));
    std::string set;
    for (size_t n = random(kMostNibbleMarked + 1); set.size() < n;) {
      const char c = static_cast<char>(random(256));
      if (set.find(c) == std::string::npos) set += c;
    }
    std::vector<BlockMasks> want(kBlocks, BlockMasks{0, 0});
    for (size_t i = 0; i < bytes.size(); ++i) {
      const uint64_t bit = uint64_t{1} << (i % kMarkBlock);
      if (bytes[i] == '\n' || bytes[i] == '\r') want[i / kMarkBlock].ends |= bit;
      if (set.find(bytes[i]) != std::string::npos) want[i / kMarkBlock].marked |= bit;
    }
    for (BlockMarking way : ways) {
      if (!CanMarkBy(way, set.size())) continue;
      ways_run += t == 0;
      std::vector<BlockMasks> got(kBlocks, BlockMasks{1, 1});
      MarkBlocksBy(way, bytes.data(), kBlocks, set, got.data());
      for (size_t b = 0; b < kBlocks; ++b) {
        ASSERT_EQ(got[b].ends, want[b].ends) << t << " way " << static_cast<int>(way);
        ASSERT_EQ(got[b].marked, want[b].marked) << t << " way " << static_cast<int>(way);
      }
    }
  }
  EXPECT_GE(ways_run, 1u);
}

}  // namespace
}  // namespace hubtally
