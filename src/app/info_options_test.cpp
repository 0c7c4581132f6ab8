/*
 * Checks which command lines are answered, what the two texts hold, and what happens when they
 * cannot be written. The functions are called directly with string streams in place of the
 * standard ones; the failure test uses a stream buffer that refuses its input. One fixed program
 * identity serves the tests, so the version can be compared as plain text.
 */
#include "app/info_options.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "support/board_run.h"

namespace hubtally {
namespace {

const ProgramIdentity kProgram{"2.0.0.0", "Linux/64"};

TEST(InfoOptionsTest, OnlyTheOptionAloneIsAnswered) {
  struct Case {
    std::vector<std::string> arguments;
    bool answered;
  } cases[] = {
      {{"--help"}, true},
      {{"--version"}, true},
      {{}, false},
      {{"--help", "E1"}, false},
      {{"N", "--version"}, false},
      {{"--HELP"}, false},
      {{"-h"}, false},
      {{"help"}, false},
      {{"--help "}, false},
      {{"history", "--help"}, false},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    std::optional<int> status = AnswerInfoOption(c.arguments, kProgram, out, err);
    EXPECT_EQ(status.has_value(), c.answered) << testing::PrintToString(c.arguments);
    if (status) {
      EXPECT_EQ(*status, 0);
    }
    // Output and answer are tied both ways: an answered case must write something, an unanswered
    // one nothing.
    EXPECT_EQ(out.str().empty(), !c.answered);
    EXPECT_EQ(err.str(), "");
  }
}

// Standard output on a full disk: every write refused, as write() refuses it.
class FullDevice : public std::streambuf {
 protected:
  // The library may hand over single characters through overflow or blocks through xsputn, so both
  // are refused.
  int_type overflow(int_type) override { return Refuse(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return Refuse(); }

 private:
  static int Refuse() {
    // The expected message ends in the system's text for ENOSPC, so errno must hold the cause when
    // the write fails.
    errno = ENOSPC;
    // As xsputn's count, eof() is not the number of characters asked for, which puts the stream
    // into a failed state.
    return traits_type::eof();
  }
};

TEST(InfoOptionsTest, AnAnswerThatCannotBeWrittenIsAnError) {
  for (const char* option : {"--help", "--version"}) {
    FullDevice full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(AnswerInfoOption({option}, kProgram, out, err), 1) << option;
    EXPECT_EQ(err.str(), "Could not write to standard output: No space left on device\n");
  }
}

TEST(InfoOptionsTest, VersionIsOneLine) {
  std::ostringstream out;
  std::ostringstream err;
  AnswerInfoOption({"--version"}, kProgram, out, err);
  EXPECT_EQ(out.str(), "hubtally (QVX OrvaneBBS Multi Tool) 2.0.0.0\n");
}

TEST(InfoOptionsTest, UsageNamesEveryModeCommandAndSettingInEightyColumns) {
  std::ostringstream out;
  WriteUsage(kProgram, out);
  const std::string usage = out.str();
  EXPECT_TRUE(usage.starts_with("Usage: hubtally [D<days>] [E|E1..E5] [N] [M] [T] [L]\n"));
  for (const char* item :
       {"  E, E1 ", "  E2 ", "  E3 ", "  E4 ", "  E5 ", "  N ", "  M ", "  T ", "  L ", "  D<n> ",
        "  H, ? ", "hubtally history import [--replace]\n", "hubtally history report [D<days>]\n",
        "hubtally history show node ADDRESS [D<days>]\n",
        "hubtally history show echo NAME [D<days>]\n", "  --help ", "  --version "}) {
    EXPECT_NE(usage.find(item), std::string::npos) << item;
  }
  for (const char* key :
       {"BBS=", "Sysop=", "LogPath=", "OrvaneLogs=", "NetAddress=", "EchoExclude=",
        "NetworkExclude=", "History=", "WebPage=", "Metrics=", "Threads=", "PostEcho=", "PostDir=",
        "PostFrom=", "PostTo=", "PostPassword=", "PostCharset="}) {
    // The line start and indentation make this find the key's own entry, not a mention in running
    // text such as History= under WebPage=.
    EXPECT_NE(usage.find("\n  " + std::string(key) + " "), std::string::npos) << key;
  }
  for (const std::string& line : SplitLines(usage)) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_TRUE(usage.ends_with("hubtally 2.0.0.0; the manual page: man hubtally\n"));
}

}  // namespace
}  // namespace hubtally
