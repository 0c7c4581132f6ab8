/*
 * Checks the argument reader and the help screen, mostly by tables of arguments and expected
 * results. Each table case starts from a fresh Options, so nothing carries over from the case
 * before. FlagsOf flattens the modes and echomail sorts into one Flags, so a single comparison
 * also catches a flag set by mistake.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hubtally {
namespace {

// FlagsOf and the first test's rows fill these fields by position, so a change of order must be
// made in all three places.
struct Flags {
  bool E, N, M, T, L, mess, net, dupe, out, echo;
  bool operator==(const Flags&) const = default;
};

Flags FlagsOf(const Options& o) {
  const EchoSorts& s = o.echo_sorts;
  return {o.echo,        o.nodes,      o.mailers,  o.addresses,   o.backup,
          s.by_incoming, s.by_network, s.by_dupes, s.by_outgoing, s.by_name};
}

// A plain E sorts as E1 does, by_incoming, and sorts add up: "e1" with "E5" sets the sixth and
// tenth flags.
TEST(CommandLineTest, ArgumentsSetFlagsAsWholeWords) {
  struct Case {
    std::vector<std::string> args;
    Flags flags;
  } cases[] = {
      {{"E"}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {{"e1", "E5"}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 1}},
      {{"e3"}, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {{"E2", "E4"}, {1, 0, 0, 0, 0, 0, 1, 0, 1, 0}},
      {{"M", "E1", "N"}, {1, 1, 1, 0, 0, 1, 0, 0, 0, 0}},
      {{"t", "l"}, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
      {{"x", "E6", "NE", "E1N", "e 1", "-E", ""}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Options options;
    EXPECT_EQ(ReadCommandLine(c.args, options), CommandLine::kRun);
    EXPECT_TRUE(FlagsOf(options) == c.flags) << testing::PrintToString(c.args);
  }
}

// A later D without digits still replaces the count, so D7 then D gives 0. Text after the digits
// is dropped: D7x is 7.
TEST(CommandLineTest, DayCountFromEveryDArgumentTheLastWinning) {
  struct Case {
    std::vector<std::string> args;
    int32_t days;
  } cases[] = {
      {{"D7"}, 7}, {{"d7"}, 7},  {{"D7", "d3"}, 3}, {{"D14"}, 14},    {{"D"}, 0},
      {{"Dx"}, 0}, {{"D7x"}, 7}, {{"D-1"}, -1},     {{"D7", "D"}, 0}, {{"N"}, 0},
  };
  for (const auto& c : cases) {
    Options options;
    ReadCommandLine(c.args, options);
    EXPECT_EQ(options.day_count, c.days) << testing::PrintToString(c.args);
  }
}

TEST(CommandLineTest, HelpFromNoArgumentOrTheFirstHelpArgument) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"H"}, {"h"}, {"?"}, {"N", "?", "M"}}) {
    Options options;
    EXPECT_EQ(ReadCommandLine(args, options), CommandLine::kHelp);
    EXPECT_FALSE(options.mailers);  // arguments after the help one are not examined
  }
}

TEST(CommandLineTest, HelpScreenText) {
  std::ostringstream out;
  WriteHelpScreen({"2.0.0.0", "Linux/64"}, out);
  std::string text = out.str();
  EXPECT_EQ(text.substr(0, 72),
            "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\n");
  EXPECT_NE(text.find("QVX OrvaneBBS Multi Tool 2.0.0.0\n\nCommand Line Parameters:\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nExample...   Linux/64:\n./hubtally D7 N E1 L T M\n"
                      "     This will run all five modes"),
            std::string::npos);
  // The 74 characters are a newline, the rule's 71 and two closing newlines.
  EXPECT_EQ(text.substr(text.size() - 74),
            "\n-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\n\n");
}

}  // namespace
}  // namespace hubtally
