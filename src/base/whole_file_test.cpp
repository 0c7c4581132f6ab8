#include "base/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/little_memory.h"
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

// A file of more than the most a file read whole may hold is EFBIG, its
// first bytes read; one of exactly that many is read whole.
TEST(WholeFileTest, AFileLongerThanTheMostIsTooLarge) {
  TempDir dir;
  struct Case {
    size_t size, most;
    int error;
  };
  const Case cases[] = {{999, 1000, 0},
                        {1000, 1000, 0},
                        {1001, 1000, EFBIG},
                        {200'000, 1000, EFBIG},
                        {65'536, 65'536, 0},
                        {65'537, 65'536, EFBIG},
                        {0, 1, 0}};
  for (const Case& c : cases) {
    std::string contents;
    for (size_t i = 0; contents.size() < c.size; ++i) contents += static_cast<char>('a' + i % 26);
    dir.Write("state", contents);
    std::string read;
    EXPECT_EQ(ReadWholeFile(dir / "state", read, c.most), c.error) << c.size << " of " << c.most;
    EXPECT_EQ(read, contents.substr(0, c.most)) << c.size << " of " << c.most;
  }
  // The default bound, on a file of NUL bytes a byte longer.
  dir.Write("huge", "");
  ASSERT_EQ(::truncate((dir / "huge").c_str(), kWholeFileMost + 1), 0);
  std::string read;
  EXPECT_EQ(ReadWholeFile(dir / "huge", read), EFBIG);
  EXPECT_EQ(read.size(), kWholeFileMost);
}

// Memory that runs out for the file is ENOMEM, not an exception.
TEST(WholeFileTest, MemoryRunningOutIsAnErrorNumber) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than the limit allows";
#endif
  TempDir dir;
  dir.Write("report.rpt", std::string(size_t{4} << 20, 'r'));
  const std::string path = dir / "report.rpt";
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        if (!LeaveLittleMemory()) std::_Exit(4);
        std::string read;
        std::_Exit(ReadWholeFile(path, read) == ENOMEM ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace hubtally
