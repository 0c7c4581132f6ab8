#include "backup/move_no_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// The kernel's rename as a file system without the no-replace flag answers
// it, whatever the entries.
int RenameOfAFileSystemWithoutTheFlag(int, const char*, int, const char*) { return EINVAL; }

// The move the backup makes on such a file system.
int MoveWhereTheFileSystemCannotRefuse(int from_dir, const char* from, int to_dir, const char* to) {
  return MoveWithoutReplacingThrough(RenameOfAFileSystemWithoutTheFlag, from_dir, from, to_dir, to);
}

struct Mover {
  const char* name;
  MoveFunction move;
};
constexpr Mover kMovers[] = {{"renameat2", MoveWithoutReplacing},
                             {"file system without the flag", MoveWhereTheFileSystemCannotRefuse},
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
  for (MoveFunction move : {MoveWithoutReplacing, MoveWhereTheFileSystemCannotRefuse}) {
    fs::create_directories(dir_ / "from/old.log/inner");
    fs::create_symlink("../elsewhere", dir_ / "from/link.log");
    ASSERT_EQ(Move(move, "old.log", "old.log"), 0);
    ASSERT_EQ(Move(move, "link.log", "link.log"), 0);
    EXPECT_TRUE(fs::is_directory(dir_ / "to/old.log/inner"));
    EXPECT_EQ(fs::read_symlink(dir_ / "to/link.log"), "../elsewhere");
    EXPECT_FALSE(dir_.Exists("from/old.log"));
    EXPECT_FALSE(dir_.Exists("from/link.log"));
    fs::remove_all(dir_ / "to/old.log");
    fs::remove(dir_ / "to/link.log");
  }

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

// The answer of the kernel's rename, set for one test at a time.
int rename_answer = 0;
int RenameAnswering(int, const char*, int, const char*) { return rename_answer; }

TEST_F(BackupMoveTest, OnlyAnAnswerOfNoSupportTakesTheFallback) {
  // A rename that cannot refuse is answered EINVAL by the file system, or
  // ENOSYS or EOPNOTSUPP by an older kernel: then the file is moved all the
  // same. Every other answer is the move's own, and nothing else is tried.
  struct Case {
    int answer;
    bool falls_back;
  } const cases[] = {{EINVAL, true}, {ENOSYS, true},  {EOPNOTSUPP, true}, {0, false},
                     {EXDEV, false}, {EACCES, false}, {EEXIST, false},    {EIO, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.answer));
    dir_.Write("from/mis.log", "log");
    rename_answer = c.answer;
    EXPECT_EQ(MoveWithoutReplacingThrough(RenameAnswering, from_, "mis.log", to_, "mis.log"),
              c.falls_back ? 0 : c.answer);
    EXPECT_EQ(dir_.Exists("to/mis.log"), c.falls_back);
    EXPECT_EQ(dir_.Exists("from/mis.log"), !c.falls_back);
    fs::remove(dir_ / "from/mis.log");
    fs::remove(dir_ / "to/mis.log");
  }
}

TEST_F(BackupMoveTest, ADirectoryMovedIntoItselfStays) {
  // The kernel answers EINVAL here too; the fallback's rename then refuses
  // the same way, and the directory stays where it was.
  fs::create_directories(dir_ / "from/day.log");
  int inside = ::open((dir_ / "from/day.log").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(inside, 0);
  EXPECT_EQ(MoveWithoutReplacing(from_, "day.log", inside, "day.log"), EINVAL);
  ::close(inside);
  EXPECT_TRUE(fs::is_directory(dir_ / "from/day.log"));
  EXPECT_FALSE(dir_.Exists("from/day.log/day.log"));
}

}  // namespace
}  // namespace hubtally
