#include "base/line_reader.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/run_error.h"
#include "base/stop_request.h"
#include "support/little_memory.h"
#include "support/scratch_run.h"
#include "support/small_random.h"

namespace hubtally {
namespace {

// Lines as the program reads them: a line ends at LF, at CR, or at CR LF;
// the last line counts without a line end.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\n' && text[k] != '\r') {
      line.push_back(text[k]);
      continue;
    }
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The same lines, each cut to its first `longest` bytes.
std::vector<std::string> Cut(std::vector<std::string> lines, size_t longest) {
  for (std::string& line : lines) line.resize(std::min(line.size(), longest));
  return lines;
}

std::vector<std::string> Read(ScratchRun& f, const std::string& text, size_t read_limit = SIZE_MAX,
                              size_t longest_line = LineReader::kLongestLine) {
  f.dir.Write("t.log", text);
  LineReader reader(read_limit, longest_line);
  EXPECT_EQ(reader.Open("t.log"), 0);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

TEST(LineReaderTest, LineEndsOfEveryKind) {
  ScratchRun f;
  const std::string texts[] = {
      "",          "a",        "a\n",    "a\r\nb\r\n", "a\rb\rc",
      "\n\n",      "\r\r\n\r", "a\n\rb", "x\r\n\r\ny", std::string("n\0ul\n", 5),
      "\xff\xfe\r"};
  for (const std::string& text : texts) EXPECT_EQ(Read(f, text), Split(text)) << text;
}

TEST(LineReaderTest, RandomLineEndsAcrossBlocksAndLongLines) {
  // Mostly short lines with some far longer than a block, CR LF pairs split
  // by block boundaries, stretches with no CR at all and stretches of CRs.
  ScratchRun f;
  SmallRandom next{11};
  for (int t = 0; t < 12; ++t) {
    std::string text;
    while (text.size() < 700000) {
      uint32_t length = next(20) == 0 ? 100000 + next(400000) : next(90);
      text.append(length, static_cast<char>('a' + next(26)));
      static const char* kEnds[] = {"\n", "\n", "\n", "\r\n", "\r", "\r\r", "\n\n"};
      text += t % 3 == 0 ? "\n" : kEnds[next(7)];
    }
    if (t % 2) text.resize(text.size() - 1);
    ASSERT_EQ(Read(f, text), Split(text)) << "text " << t;
  }
}

TEST(LineReaderTest, ShortReadsSplitLineEndsAndMoveTheBuffer) {
  // Reads of a few bytes put a CR LF pair, or a line, across two reads of a
  // small file; lines longer than half the buffer make it grow.
  ScratchRun f;
  SmallRandom next{5};
  for (size_t read_limit : {1, 2, 3, 7, 64}) {
    for (int t = 0; t < 40; ++t) {
      std::string text;
      while (text.size() < 9000) {
        text.append(next(8) == 0 ? 3000 + next(3000) : next(12), 'a' + static_cast<char>(t % 26));
        static const char* kEnds[] = {"\n", "\r\n", "\r", "\r\r\n"};
        text += kEnds[next(4)];
      }
      if (t % 2) text.resize(text.size() - 1);
      ASSERT_EQ(Read(f, text, read_limit), Split(text))
          << "reads of " << read_limit << ", text " << t;
    }
  }
}

// Lines about the longest served, with every kind of line end after them and
// none at the end of the file: a longer line is its first kLongestLine
// bytes, the rest up to its line end skipped, and the next line is whole.
TEST(LineReaderTest, ALineLongerThanTheLongestIsItsFirstMebibyte) {
  ScratchRun f;
  constexpr size_t kLongest = LineReader::kLongestLine;
  for (size_t length : {kLongest - 1, kLongest, kLongest + 1, 3 * kLongest + 12345}) {
    std::string long_line;
    for (size_t i = 0; i < length; ++i) long_line += static_cast<char>('a' + i % 23);
    for (std::string end : {"\n", "\r", "\r\n", ""}) {
      const std::string text = "first\n" + long_line + end + (end.empty() ? "" : "next");
      f.dir.Write("t.log", text);
      LineReader reader;
      ASSERT_EQ(reader.Open("t.log"), 0);
      std::vector<std::string> lines;
      size_t most_buffered = 0;
      std::string_view line;
      while (reader.Next(line)) {
        lines.emplace_back(line);
        most_buffered = std::max(most_buffered, reader.Buffered().size());
      }
      std::vector<std::string> want = {"first", long_line.substr(0, kLongest)};
      if (!end.empty()) want.push_back("next");
      ASSERT_EQ(lines.size(), want.size()) << length << " bytes, end " << end.size();
      EXPECT_TRUE(lines == want) << length << " bytes, end " << end.size();
      // The buffer holds the line's first mebibyte and a block, not the line.
      EXPECT_LE(most_buffered, kLongest + (size_t{1} << 18)) << length;
    }
  }
}

// Against the model of lines cut to the longest, with a small longest and
// reads of a few bytes: the cut and the skip fall at every place, CR LF
// pairs split between the served part, the skipped part and the reads.
TEST(LineReaderTest, CutLinesAtEveryPlaceAgreeWithTheModel) {
  ScratchRun f;
  SmallRandom next{23};
  for (size_t longest : {1, 2, 5, 64, 4095, 4096, 4097}) {
    for (size_t read_limit : {size_t{1}, size_t{3}, size_t{100}, SIZE_MAX}) {
      std::string text;
      while (text.size() < 30000) {
        text.append(next(6) == 0 ? next(3 * static_cast<uint32_t>(longest) + 3) : next(8),
                    static_cast<char>('a' + next(26)));
        static const char* kEnds[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\n"};
        text += kEnds[next(5)];
      }
      if (longest % 2) text.resize(text.size() - 1);
      ASSERT_EQ(Read(f, text, read_limit, longest), Cut(Split(text), longest))
          << "longest " << longest << ", reads of " << read_limit;
    }
  }
}

// A requested stop is seen at the next read into the buffer: the lines
// already read are served, then the stop is thrown; a reader told to
// ignore requests (qvx.ini's) reads to the end.
TEST(LineReaderTest, ARequestedStopIsThrownAtTheNextRead) {
  ScratchRun f;
  std::string text;
  for (int i = 0; i < 100'000; ++i) text += "line " + std::to_string(i) + "\n";
  f.dir.Write("t.log", text);
  const size_t all = Split(text).size();
  for (bool ignoring : {false, true}) {
    LineReader reader;
    if (ignoring) reader.IgnoreStopRequests();
    ASSERT_EQ(reader.Open("t.log"), 0);
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    RequestStop(SIGTERM);
    size_t served = 1;
    try {
      while (reader.Next(line)) ++served;
      EXPECT_TRUE(ignoring) << "read to the end with a stop requested";
    } catch (const StopRequest& stop) {
      EXPECT_FALSE(ignoring);
      EXPECT_EQ(stop.signal(), SIGTERM);
    }
    ForgetStopRequest();
    EXPECT_EQ(served == all, ignoring) << served << " of " << all;
    EXPECT_GT(served, 1u) << "the lines in the buffer are served first";
  }
}

// Reads long.log with too little memory left for the buffer to grow; exits
// 0 when the stop names the file.
[[noreturn]] void ReadInTooLittleMemory() {
  LineReader reader;
  if (reader.Open("long.log") != 0) std::_Exit(3);
  // The error's expected texts are made first.
  const std::vector<std::string> want = {FileHandlingErrorLine("Cannot allocate memory"),
                                         "long.log"};
  if (!LeaveLittleMemory()) std::_Exit(4);
  std::string_view line;
  try {
    while (reader.Next(line)) {
    }
  } catch (const RunError& error) {
    std::_Exit(error.console_lines() == want ? 0 : 2);
  }
  std::_Exit(1);
}

// Memory that runs out as a long line is read stops the run naming the file.
TEST(LineReaderTest, MemoryRunningOutForTheBufferNamesTheFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than the limit allows";
#endif
  ScratchRun f;
  std::string long_line(size_t{3} << 20, 'x');
  long_line += '\n';
  f.dir.Write("long.log", long_line);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(ReadInTooLittleMemory(), testing::ExitedWithCode(0), "");
}

TEST(LineReaderTest, RewindStartsOverAtTheFirstLine) {
  ScratchRun f;
  f.dir.Write("t.log", "one\r\ntwo\rthree");
  LineReader reader;
  ASSERT_EQ(reader.Open("t.log"), 0);
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "two");
  reader.Rewind();
  std::vector<std::string> lines;
  while (reader.Next(line)) lines.emplace_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

}  // namespace
}  // namespace hubtally
