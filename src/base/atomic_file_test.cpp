#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

size_t EntriesIn(const std::string& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicFileTest, ReplacesWholeOrNotAtAllAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string page = dir / "index.html";
  EXPECT_EQ(WriteFileAtomically(page, "first"), 0);
  EXPECT_EQ(dir.Read("index.html"), "first");
  EXPECT_EQ(WriteFileAtomically(page, "second, longer"), 0);
  EXPECT_EQ(dir.Read("index.html"), "second, longer");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);

  struct stat st;
  ASSERT_EQ(::stat(page.c_str(), &st), 0);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // A directory that does not exist: the error, nothing left.
  EXPECT_EQ(WriteFileAtomically(dir / "missing/index.html", "x"), ENOENT);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(AtomicFileTest, AWriteThatRunsOutOfRoomLeavesTheOldFileWhole) {
  // A file-size limit fails the write as a full disk would (EFBIG instead of
  // ENOSPC).
  TempDir dir;
  ASSERT_EQ(WriteFileAtomically(dir / "page.html", "old"), 0);
  int error = 0;
  {
    FileSizeLimit limit(8);
    ASSERT_TRUE(limit.set());
    error = WriteFileAtomically(dir / "page.html", std::string(100, 'n'));
  }
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(dir.Read("page.html"), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(AtomicFileTest, KeepingAnExistingFileRefusesToReplaceIt) {
  TempDir dir;
  const std::string packet = dir / "0000abcd.pkt";
  EXPECT_EQ(WriteFileAtomically(packet, "one", Existing::kKeep), 0);
  EXPECT_EQ(WriteFileAtomically(packet, "two", Existing::kKeep), EEXIST);
  EXPECT_EQ(dir.Read("0000abcd.pkt"), "one");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(AtomicFileTest, AReadOnlyDirectoryIsAnErrorAndTheOldFileStays) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  TempDir dir;
  ASSERT_EQ(WriteFileAtomically(dir / "m.prom", "old"), 0);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(WriteFileAtomically(dir / "m.prom", "new"), EACCES);
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(dir.Read("m.prom"), "old");
}

}  // namespace
}  // namespace hubtally
