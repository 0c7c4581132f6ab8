// contrib/hubtally.bash-completion, sourced by bash as bash-completion does,
// asked for the words that complete a command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace hubtally {
namespace {

// The completions bash offers for `words`, the last one being completed.
std::string Complete(const std::string& words) {
  // Appended piece by piece: g++ 12 warns of bounds it cannot see in a long
  // chain of + inlined into the test.
  std::string command = "bash -c 'source ";
  command.append(HUBTALLY_SOURCE_DIR)
      .append("/contrib/hubtally.bash-completion; COMP_WORDS=(")
      .append(words)
      .append("); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _hubtally; echo \"${COMPREPLY[*]}\"'");
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return "(no bash)";
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
  ::pclose(out);
  return text;
}

TEST(CompletionTest, ModesOptionsAndTheHistoryCommands) {
  struct Case {
    const char* words;
    const char* completions;
  } cases[] = {
      {"hubtally \"\"", "E E1 E2 E3 E4 E5 N M T L D1 D7 H history --help --version\n"},
      {"hubtally --v", "--version\n"},
      {"hubtally e", "\n"},
      {"hubtally E", "E E1 E2 E3 E4 E5\n"},
      {"hubtally D7 \"\"", "E E1 E2 E3 E4 E5 N M T L D1 D7\n"},
      {"hubtally E1 --", "\n"},
      {"hubtally history \"\"", "import report show\n"},
      {"hubtally history r", "report\n"},
      {"hubtally history import \"\"", "--replace\n"},
      {"hubtally history report \"\"", "D7 D14 D30\n"},
      {"hubtally history report D7 \"\"", "\n"},
      {"hubtally history show \"\"", "node echo\n"},
      {"hubtally history show e", "echo\n"},
      {"hubtally history show node \"\"", "\n"},  // the address is the sysop's to type
      {"hubtally history show node 1:2/3 \"\"", "D30 D90 D365\n"},
      {"hubtally history show echo GENERAL D30 \"\"", "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Complete(c.words), c.completions) << c.words;
}

}  // namespace
}  // namespace hubtally
