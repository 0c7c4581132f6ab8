// Runs hubtally on every conformance board and compares the whole run
// directory, the console and the exit status with what it must produce.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/board_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

std::string BoardsDir() { return std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance"; }

// One argument a line; an empty line is an empty argument.
std::vector<std::string> ReadArgs(const std::string& file) {
  return SplitLines(TempDir::ReadFile(file));
}

std::vector<std::string> BoardNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(BoardsDir())) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ConformanceTest : public testing::TestWithParam<std::string> {};

TEST_P(ConformanceTest, RunDirectoryConsoleAndExitStatusAreExact) {
  const std::string board = BoardsDir() + "/" + GetParam();
  TempDir run_dir, expected_dir;
  Untar(board + "/board.tar", run_dir.path());
  Untar(board + "/expected.tar", expected_dir.path());

  RunResult result = RunHubtally(run_dir.path(), ReadArgs(board + "/args"));

  EXPECT_EQ(result.console, TempDir::ReadFile(board + "/console"));
  EXPECT_EQ(std::to_string(result.exit_status) + "\n", TempDir::ReadFile(board + "/exit"));
  for (const std::string& problem : CompareTrees(expected_dir.path(), run_dir.path())) {
    ADD_FAILURE() << problem;
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, ConformanceTest, testing::ValuesIn(BoardNames()),
                         [](const auto& p) {
                           std::string name = p.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace hubtally
