#include "base/whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

TEST(WholeFileTest, ReadsAFileOfAnySizeWhole) {
  TempDir dir;
  std::string big;
  for (int i = 0; big.size() < 200'000; ++i) big += std::to_string(i) + "\n";
  for (const std::string& contents : {std::string(), std::string("one line\n"), big}) {
    dir.Write("report.rpt", contents);
    std::string read = "left over";
    EXPECT_EQ(ReadWholeFile(dir / "report.rpt", read), 0);
    EXPECT_EQ(read, contents);
  }
}

TEST(WholeFileTest, ErrorsAreReturned) {
  TempDir dir;
  std::string read;
  EXPECT_EQ(ReadWholeFile(dir / "missing.rpt", read), ENOENT);
  EXPECT_EQ(ReadWholeFile(dir.path(), read), EISDIR);
  EXPECT_EQ(read, "");
}

}  // namespace
}  // namespace hubtally
