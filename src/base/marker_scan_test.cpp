/*
 * Checks the kept answers of MarkerScan against a plain FindMarker over each served line, on
 * random logs from three seeds. One scan object lives through a whole reading of the log, so an
 * answer found at one line is carried to the next and must still agree there.
 */
#include "base/marker_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/random_log.h"
#include "support/scratch_run.h"

namespace hubtally {
namespace {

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
        // A hit at line.size() ends the walk, because substr(expected + 1) would then start past
        // the end and throw.
        while (expected != std::string_view::npos && expected < line.size()) {
          size_t next = FindMarker(line.substr(expected + 1), marker);
          // next counts from expected + 1: a hit at 4 and a next of 2 give 7.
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

}  // namespace
}  // namespace hubtally
