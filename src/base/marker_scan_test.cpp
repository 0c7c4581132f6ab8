#include "base/marker_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/scratch_run.h"
#include "support/small_random.h"

namespace hubtally {
namespace {

// Logs of random lines over a small alphabet, so the markers, their near
// misses and their pieces occur often; line ends of every kind; lines longer
// than the reader's block, so occurrences meet the buffer's edges.
std::string RandomLog(uint32_t seed) {
  static const char* kPieces[] = {" BINKP ", "BINKP", " to ", "to", "Sending: ", "Send", "@",
                                  "x",       " ",     "  ",   "\n", "\r\n",      "\r",   "ADR "};
  SmallRandom random{seed};
  std::string text;
  while (text.size() < 600000) {
    uint32_t state = random.Step();
    if ((state >> 20) % 5000 == 0) text.append(300000, 'y');
    text += kPieces[(state >> 8) % std::size(kPieces)];
  }
  return text;
}

TEST(MarkerScanTest, AnswersAsASearchOfTheLineItselfDoes) {
  ScratchRun f;
  const std::string_view markers[] = {" BINKP ", " to ", "Sending: ", "@", "ADR ", " ", "yy", ""};
  for (uint32_t seed : {1u, 2u, 3u}) {
    f.dir.Write("t.log", RandomLog(seed));
    for (std::string_view marker : markers) {
      LineReader reader;
      ASSERT_EQ(reader.Open("t.log"), 0);
      MarkerScan scan(marker);
      std::string_view line;
      size_t lines = 0;
      while (reader.Next(line)) {
        ++lines;
        // Every occurrence in turn, as a collector walks a line.
        size_t expected = FindMarker(line, marker);
        ASSERT_EQ(scan.Find(reader, line), expected) << "line " << lines << " [" << marker << "]";
        while (expected != std::string_view::npos && expected < line.size()) {
          size_t next = FindMarker(line.substr(expected + 1), marker);
          size_t want = next == std::string_view::npos ? next : expected + 1 + next;
          ASSERT_EQ(scan.Find(reader, line, expected + 1), want) << "line " << lines;
          expected = want;
        }
      }
      // Rewinding starts a new stretch: the answers hold again from the top.
      reader.Rewind();
      ASSERT_TRUE(reader.Next(line));
      ASSERT_EQ(scan.Find(reader, line), FindMarker(line, marker));
    }
  }
}

// A set of markers answers for each line what each marker's own search of
// the line answers, however far apart their occurrences lie: lines without
// any (the quiet stretches it skips), lines with several, runs of long lines
// across the buffer's edges.
TEST(MarkerScansTest, AnswersAsASearchOfTheLineForEachMarkerDoes) {
  ScratchRun f;
  const std::array<std::string_view, 3> sets[] = {
      {"Sending: ", "ADR ", "@"},
      {" BINKP ", "BINKP", "yy"},
      {" to ", "Send", ""},
  };
  for (uint32_t seed : {4u, 5u}) {
    f.dir.Write("t.log", RandomLog(seed));
    for (const auto& markers : sets) {
      LineReader reader;
      ASSERT_EQ(reader.Open("t.log"), 0);
      MarkerScans<3> scans(markers);
      auto expected = [&](std::string_view line) {
        uint32_t held = 0;
        for (size_t k = 0; k < markers.size(); ++k) {
          if (Holds(line, markers[k])) held |= uint32_t{1} << k;
        }
        return held;
      };
      std::string_view line;
      size_t lines = 0, quiet = 0;
      while (reader.Next(line)) {
        ++lines;
        const uint32_t want = expected(line);
        quiet += want == 0;
        ASSERT_EQ(scans.In(reader, line), want) << "line " << lines << " [" << markers[0] << "]";
      }
      if (!markers[2].empty()) {
        EXPECT_GT(quiet, 0u);
      }
      reader.Rewind();
      ASSERT_TRUE(reader.Next(line));
      ASSERT_EQ(scans.In(reader, line), expected(line));
    }
  }
}

}  // namespace
}  // namespace hubtally
