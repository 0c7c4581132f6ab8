#include "backup/move_no_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// A source directory and a target directory, both held open as the backup
// holds them.
class BackupMoveTest : public testing::Test {
 protected:
  BackupMoveTest() {
    fs::create_directory(dir_ / "from");
    fs::create_directory(dir_ / "to");
    from_ = ::open((dir_ / "from").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    to_ = ::open((dir_ / "to").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  ~BackupMoveTest() override {
    ::close(from_);
    ::close(to_);
  }

  int Move(MoveFunction move, const char* from, const char* to) {
    return move(from_, from, to_, to);
  }

  TempDir dir_;
  int from_ = -1, to_ = -1;
};

struct Mover {
  const char* name;
  MoveFunction move;
};
constexpr Mover kMovers[] = {{"renameat2", MoveWithoutReplacing},
                             {"link then unlink", LinkThenUnlink}};

TEST_F(BackupMoveTest, FreeNameTakesTheFileWithItsContent) {
  for (const Mover& m : kMovers) {
    dir_.Write("from/a.log", m.name);
    EXPECT_EQ(Move(m.move, "a.log", m.name), 0) << m.name;
    EXPECT_FALSE(dir_.Exists("from/a.log")) << m.name;
    EXPECT_EQ(dir_.Read(std::string("to/") + m.name), m.name);
  }
}

TEST_F(BackupMoveTest, TakenNameIsNeverReplaced) {
  // Whatever holds the name, file, directory (even an empty one, which a
  // plain rename of a directory would replace) or dangling link, both
  // entries stay as they were.
  struct Taken {
    const char* what;
    void (*make)(const std::string& path);
  } const takers[] = {
      {"file", [](const std::string& p) { std::ofstream(p) << "old copy"; }},
      {"empty directory", [](const std::string& p) { fs::create_directory(p); }},
      {"full directory", [](const std::string& p) { fs::create_directories(p + "/x"); }},
      {"dangling link", [](const std::string& p) { fs::create_symlink("nowhere", p); }},
  };
  for (const Mover& m : kMovers) {
    for (const Taken& t : takers) {
      SCOPED_TRACE(std::string(m.name) + " onto " + t.what);
      dir_.Write("from/mis.log", "new copy");
      t.make(dir_ / "to/mis.log");
      auto before = fs::symlink_status(dir_ / "to/mis.log").type();

      EXPECT_EQ(Move(m.move, "mis.log", "mis.log"), EEXIST);
      EXPECT_EQ(dir_.Read("from/mis.log"), "new copy");
      EXPECT_EQ(fs::symlink_status(dir_ / "to/mis.log").type(), before);
      if (before == fs::file_type::regular) {
        EXPECT_EQ(dir_.Read("to/mis.log"), "old copy");
      }
      fs::remove_all(dir_ / "to/mis.log");
    }
  }
}

TEST_F(BackupMoveTest, DirectoriesAndLinksMoveThemselves) {
  fs::create_directories(dir_ / "from/old.log/inner");
  fs::create_symlink("../elsewhere", dir_ / "from/link.log");
  ASSERT_EQ(Move(MoveWithoutReplacing, "old.log", "old.log"), 0);
  ASSERT_EQ(Move(MoveWithoutReplacing, "link.log", "link.log"), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "to/old.log/inner"));
  EXPECT_EQ(fs::read_symlink(dir_ / "to/link.log"), "../elsewhere");

  // The link fallback is for everything but directories: a directory stays.
  fs::create_directory(dir_ / "from/dir.log");
  EXPECT_NE(Move(LinkThenUnlink, "dir.log", "dir.log"), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "from/dir.log"));
  EXPECT_FALSE(dir_.Exists("to/dir.log"));
}

TEST_F(BackupMoveTest, MissingSourceIsReported) {
  for (const Mover& m : kMovers) {
    EXPECT_EQ(Move(m.move, "gone.log", "gone.log"), ENOENT) << m.name;
    EXPECT_FALSE(dir_.Exists("to/gone.log")) << m.name;
  }
}

}  // namespace
}  // namespace hubtally
