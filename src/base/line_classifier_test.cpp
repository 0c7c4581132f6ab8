#include "base/line_classifier.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// the text after each marker held is the text after its first occurrence,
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
    // The first line holds markers in its first block; the last line has
    // no line end.
    f.dir.Write("t.log", "xx BINKP Sending: to  ADR x\n" + RandomLog(seed) + "xx BINKP");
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
          for (size_t k = 0; k < markers.size(); ++k) {
            if (!(held & (uint32_t{1} << k))) continue;
            const size_t first = FindMarker(line, markers[k]);
            ASSERT_EQ(classifier.After(line, k), line.substr(first + markers[k].size()))
                << "line " << lines << " marker " << k;
          }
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

// Every way of marking blocks that the machine runs marks the line ends
// where a byte-wise look does, and a marked byte where one of its next bytes
// follows it (or any, as asked): the exact ways there alone, the tables of
// halves at least there and only at the marked bytes. Sets of none to the
// most a way takes, bytes above 127, NUL and line ends among them; blocks of
// every byte value and of a few; several blocks in one call, the byte after
// the last one read as the next of its last byte.
TEST(LineClassifierTest, EveryWayOfMarkingBlocksAgrees) {
  SmallRandom random{11};
  const std::string kBytes = std::string("\n\r BA\0\x7f\x80\xff\x01" "b\x8a\x1d", 13);
  constexpr size_t kBlocks = 3;
  std::string bytes(kBlocks * kMarkBlock + 1, ' ');
  const BlockMarking ways[] = {BlockMarking::kWords, BlockMarking::kSse2,
                               BlockMarking::kAvx2Nibbles};
  size_t ways_run = 0;
  auto pick = [&](bool few) { return few ? kBytes[random(kBytes.size())] : static_cast<char>(random(256)); };
  for (int t = 0; t < 3000; ++t) {
    const bool few = t % 4 != 0;
    for (char& c : bytes) c = pick(few);
    std::vector<MarkedByte> marked(random(kMostNibbleMarked + 3));
    for (size_t i = 0; i < marked.size(); ++i) {
      do {
        marked[i].byte = pick(few);
      } while (std::any_of(marked.begin(), marked.begin() + static_cast<ptrdiff_t>(i),
                           [&](const MarkedByte& m) { return m.byte == marked[i].byte; }));
      marked[i].any_next = random(5) == 0;
      for (size_t n = random(4); n > 0; --n) marked[i].AddNext(pick(few));
    }
    std::vector<BlockMasks> exact(kBlocks, BlockMasks{0, 0});
    std::vector<uint64_t> anchors(kBlocks, 0);
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
      const uint64_t bit = uint64_t{1} << (i % kMarkBlock);
      if (bytes[i] == '\n' || bytes[i] == '\r') exact[i / kMarkBlock].ends |= bit;
      for (const MarkedByte& m : marked) {
        if (bytes[i] != m.byte) continue;
        anchors[i / kMarkBlock] |= bit;
        const auto next = m.next_bytes();
        if (m.any_next || std::find(next.begin(), next.end(), bytes[i + 1]) != next.end()) {
          exact[i / kMarkBlock].marked |= bit;
        }
      }
    }
    // The way MarkBlocks takes marks every place, whatever the number of
    // marked bytes, and only places of a marked byte.
    std::vector<BlockMasks> chosen(kBlocks, BlockMasks{1, 1});
    MarkBlocks(bytes.data(), kBlocks, marked, chosen.data());
    for (size_t b = 0; b < kBlocks; ++b) {
      ASSERT_EQ(chosen[b].ends, exact[b].ends) << t;
      ASSERT_EQ(chosen[b].marked & exact[b].marked, exact[b].marked) << t;
      ASSERT_EQ(chosen[b].marked & ~anchors[b], 0u) << t;
    }
    for (BlockMarking way : ways) {
      if (!CanMarkBy(way, marked.size())) continue;
      ways_run += t == 0;
      std::vector<BlockMasks> got(kBlocks, BlockMasks{1, 1});
      MarkBlocksBy(way, bytes.data(), kBlocks, marked, got.data());
      for (size_t b = 0; b < kBlocks; ++b) {
        const auto name = static_cast<int>(way);
        ASSERT_EQ(got[b].ends, exact[b].ends) << t << " way " << name;
        if (way == BlockMarking::kAvx2Nibbles) {
          ASSERT_EQ(got[b].marked & exact[b].marked, exact[b].marked) << t << " way " << name;
          ASSERT_EQ(got[b].marked & ~anchors[b], 0u) << t << " way " << name;
        } else {
          ASSERT_EQ(got[b].marked, exact[b].marked) << t << " way " << name;
        }
      }
    }
  }
  EXPECT_GE(ways_run, 1u);
}

// A marked byte keeps each next byte once, up to the most it holds; past
// that any byte may follow it.
TEST(LineClassifierTest, AMarkedBytesNextBytesGoUpToTheMostThenAny) {
  MarkedByte m;
  m.AddNext('a');
  m.AddNext('b');
  m.AddNext('a');
  EXPECT_FALSE(m.any_next);
  EXPECT_EQ(std::string(m.next_bytes().begin(), m.next_bytes().end()), "ab");
  for (size_t i = 2; i < MarkedByte::kMostNext; ++i) m.AddNext(static_cast<char>('c' + i));
  EXPECT_FALSE(m.any_next);
  EXPECT_EQ(m.next_bytes().size(), MarkedByte::kMostNext);
  m.AddNext('z');
  EXPECT_TRUE(m.any_next);
}

}  // namespace
}  // namespace hubtally
