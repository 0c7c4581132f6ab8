#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

  // A link at the name is an entry like any other: neither it nor what it
  // leads to is replaced.
  fs::create_symlink("0000abcd.pkt", dir / "0000abce.pkt");
  EXPECT_EQ(WriteFileAtomically(dir / "0000abce.pkt", "three", Existing::kKeep), EEXIST);
  EXPECT_TRUE(fs::is_symlink(dir / "0000abce.pkt"));
  EXPECT_EQ(dir.Read("0000abcd.pkt"), "one");
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// The entries under `dir`, links shown with what they hold, files with
// their contents: the whole tree a write through links may touch.
std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string name = e.path().lexically_relative(dir).string();
    if (e.is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      tree[name] = TempDir::ReadFile(e.path());
    } else {
      tree[name] = "(directory)";
    }
  }
  return tree;
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(AtomicFileTest, ASymbolicLinkIsWrittenThroughAndStays) {
  // The page's name in the run directory links into the web root: the new
  // file replaces the link's target, in the target's directory, and the
  // link keeps leading to it. Each link of a chain is read from its own
  // directory; a dangling link's target is created.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
    std::string target;                                      // the file the write must land in
    bool target_exists;
  };
  TempDir dir;
  const std::string root = dir.path();
  const Case cases[] = {
      {"relative", {{"run/index.html", "../web/stats.html"}}, "web/stats.html", true},
      {"absolute", {{"run/index.html", root + "/web/stats.html"}}, "web/stats.html", true},
      {"chain",
       {{"run/index.html", "../links/deep/page"}, {"links/deep/page", "../../web/stats.html"}},
       "web/stats.html",
       true},
      {"dangling", {{"run/index.html", "../web/new.html"}}, "web/new.html", false},
      {"longer than a first read takes",
       {{"run/index.html", "../web/" + Repeated("./", 300) + "stats.html"}},
       "web/stats.html",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "run");
    fs::remove_all(dir / "web");
    fs::remove_all(dir / "links");
    fs::create_directories(dir / "run");
    fs::create_directories(dir / "web");
    if (c.target_exists) dir.Write(c.target, "old");
    for (const auto& [name, text] : c.links) {
      fs::create_directories(fs::path(dir / name).parent_path());
      fs::create_symlink(text, dir / name);
    }
    std::map<std::string, std::string> expected = Tree(root);
    expected[c.target] = "new";

    EXPECT_EQ(WriteFileAtomically(dir / "run/index.html", "new"), 0);
    EXPECT_EQ(Tree(root), expected);  // nothing else changed, no temporary file left
  }

  // A name without a directory, from the working directory.
  fs::remove_all(dir / "run");
  dir.Write("run/stats.html", "old");
  fs::create_symlink("stats.html", dir / "run/index.html");
  DirectoryChange cd(dir / "run");
  EXPECT_EQ(WriteFileAtomically("index.html", "new"), 0);
  EXPECT_EQ(Tree("."), (std::map<std::string, std::string>{{"index.html", "-> stats.html"},
                                                           {"stats.html", "new"}}));
}

TEST(AtomicFileTest, ALinkThatLeadsNowhereWritableIsAnErrorAndStays) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;
    int error;
  } const cases[] = {
      {"a loop", {{"m.prom", "other.prom"}, {"other.prom", "m.prom"}}, ELOOP},
      {"into a missing directory", {{"m.prom", "missing/m.prom"}}, ENOENT},
      {"to a directory", {{"m.prom", "textfiles"}}, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir / "textfiles");
    for (const auto& [name, text] : c.links) fs::create_symlink(text, dir / name);
    const std::map<std::string, std::string> before = Tree(dir.path());
    EXPECT_EQ(WriteFileAtomically(dir / "m.prom", "new"), c.error);
    EXPECT_EQ(Tree(dir.path()), before);
  }
  // Forty links are followed, as the kernel follows them; one more is a loop.
  for (int links : {40, 41}) {
    TempDir dir;
    for (int i = 0; i < links; ++i) {
      fs::create_symlink("l" + std::to_string(i + 1), dir / ("l" + std::to_string(i)));
    }
    EXPECT_EQ(WriteFileAtomically(dir / "l0", "new"), links == 40 ? 0 : ELOOP) << links;
    EXPECT_EQ(dir.Exists("l" + std::to_string(links)), links == 40) << links;
  }
}

// The answer of the rename, set for one case at a time.
int placing_answer = 0;
int PlacingAnswering(const char*, const char*) { return placing_answer; }

TEST(AtomicFileTest, PlacingWithoutReplacingWhereTheFileSystemCannotRefuse) {
  // A file system without the no-replace flag answers EINVAL, an older
  // kernel ENOSYS or EOPNOTSUPP: a hard link takes the name instead, and
  // refuses a taken one. Any other answer is the step's own.
  struct Case {
    int answer;
    bool linked;
  } const cases[] = {{EINVAL, true}, {ENOSYS, true}, {EOPNOTSUPP, true}, {EXDEV, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.answer));
    TempDir dir;
    dir.Write("packet.tmp", "new");
    dir.Write("taken.pkt", "old");
    placing_answer = c.answer;
    EXPECT_EQ(PlaceWithoutReplacing(dir / "packet.tmp", dir / "taken.pkt", PlacingAnswering),
              c.linked ? EEXIST : c.answer);
    EXPECT_EQ(dir.Read("taken.pkt"), "old");
    EXPECT_EQ(PlaceWithoutReplacing(dir / "packet.tmp", dir / "free.pkt", PlacingAnswering),
              c.linked ? 0 : c.answer);
    EXPECT_EQ(dir.Read("free.pkt"), c.linked ? "new" : "");
    EXPECT_EQ(dir.Read("packet.tmp"), "new");
  }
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

ino_t InodeAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(AtomicFileTest, AFileWrittenAgainKeepsWhatItReplacedAndWritesOverThatNext) {
  TempDir dir;
  const std::string page = dir / "page.html";
  const std::string kept = dir / ".page.html.previous";
  EXPECT_EQ(PreviousName("page.html"), ".page.html.previous");
  ASSERT_EQ(WriteFileKeepingPrevious(page, "first"), 0);
  EXPECT_EQ(Tree(dir.path()), (std::map<std::string, std::string>{{"page.html", "first"}}));

  ASSERT_EQ(WriteFileKeepingPrevious(page, "second, longer"), 0);
  EXPECT_EQ(Tree(dir.path()),
            (std::map<std::string, std::string>{{"page.html", "second, longer"},
                                                {".page.html.previous", "first"}}));

  // The kept file, written over (shorter than before) and swapped into
  // place: no file made, none freed. One made under another umask gets the
  // mode of a new file again.
  const ino_t kept_inode = InodeAt(kept);
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(WriteFileKeepingPrevious(page, "3rd"), 0);
  EXPECT_EQ(InodeAt(page), kept_inode);
  EXPECT_EQ(Tree(dir.path()),
            (std::map<std::string, std::string>{{"page.html", "3rd"},
                                                {".page.html.previous", "second, longer"}}));
  struct stat st;
  ASSERT_EQ(::stat(page.c_str(), &st), 0);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // Through a link at the name, the kept file beside the link's target.
  fs::create_directories(dir / "web");
  dir.Write("web/stats.html", "old");
  fs::create_symlink("web/stats.html", dir / "run.html");
  ASSERT_EQ(WriteFileKeepingPrevious(dir / "run.html", "new"), 0);
  EXPECT_EQ(fs::read_symlink(dir / "run.html"), "web/stats.html");
  EXPECT_EQ(Tree(dir / "web"), (std::map<std::string, std::string>{
                                   {"stats.html", "new"}, {".stats.html.previous", "old"}}));
}

TEST(AtomicFileTest, AFileThatHoldsTheBytesAlreadyIsLeftAsItIs) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t written_mode = 0666 & ~mask;
  // What is at the name before the write of "same bytes": whether the write
  // leaves it (its inode stays, the kept file is not written over).
  struct Case {
    const char* what;
    std::string held;
    mode_t mode;
    bool left;
  } cases[] = {
      {"the same bytes", "same bytes", written_mode, true},
      {"the same bytes under another mode", "same bytes", written_mode & ~0044, false},
      {"as many other bytes", "same bytez", written_mode, false},
      {"the bytes and more", "same bytes and more", written_mode, false},
      {"fewer bytes", "same", written_mode, false},
      {"nothing", "", written_mode, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string page = dir / "page.html";
    ASSERT_EQ(WriteFileKeepingPrevious(page, "older"), 0);
    ASSERT_EQ(WriteFileKeepingPrevious(page, c.held), 0);
    ASSERT_EQ(::chmod(page.c_str(), c.mode), 0);
    const ino_t inode = InodeAt(page);
    ASSERT_EQ(WriteFileKeepingPrevious(page, "same bytes"), 0);
    EXPECT_EQ(InodeAt(page) == inode, c.left);
    EXPECT_EQ(Tree(dir.path()),
              (std::map<std::string, std::string>{
                  {"page.html", "same bytes"},
                  {".page.html.previous", c.left ? "older" : c.held}}));
    struct stat st;
    ASSERT_EQ(::stat(page.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, written_mode);
  }

  // Through a link, the target is compared and stays; the link too.
  TempDir dir;
  dir.Write("target.html", "same bytes");
  ASSERT_EQ(::chmod((dir / "target.html").c_str(), written_mode), 0);
  fs::create_symlink("target.html", dir / "page.html");
  const ino_t inode = InodeAt(dir / "target.html");
  ASSERT_EQ(WriteFileKeepingPrevious(dir / "page.html", "same bytes"), 0);
  EXPECT_EQ(InodeAt(dir / "target.html"), inode);
  EXPECT_EQ(fs::read_symlink(dir / "page.html"), "target.html");
  EXPECT_FALSE(fs::exists(dir / ".target.html.previous"));
}

TEST(AtomicFileTest, WhereNamesCannotBeSwappedTheKeptFileIsRenamedOverTheFile) {
  TempDir dir;
  const std::string page = dir / "page.html";
  auto cannot = [](const char*, const char*) { return EINVAL; };
  for (const char* text : {"one", "two", "three"}) {
    ASSERT_EQ(WriteFileKeepingPrevious(page, text, cannot), 0);
    EXPECT_EQ(Tree(dir.path()), (std::map<std::string, std::string>{{"page.html", text}}));
  }
  // Another failure of the swap is the write's, and the file stays.
  ASSERT_EQ(WriteFileKeepingPrevious(page, "four"), 0);
  auto refused = [](const char*, const char*) { return EACCES; };
  EXPECT_EQ(WriteFileKeepingPrevious(page, "five", refused), EACCES);
  EXPECT_EQ(Tree(dir.path()), (std::map<std::string, std::string>{{"page.html", "four"}}));
}

TEST(AtomicFileTest, WhatHoldsTheKeptNameIsNeverWrittenThrough) {
  // A link, a second name of another file, a pipe: each is set aside and a
  // file made afresh; what they lead to stays as it was.
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
  } cases[] = {
      {"a link", [](const TempDir& d) { fs::create_symlink("victim", d / ".page.html.previous"); }},
      {"a dangling link",
       [](const TempDir& d) { fs::create_symlink("nowhere", d / ".page.html.previous"); }},
      {"a hard link",
       [](const TempDir& d) { fs::create_hard_link(d / "victim", d / ".page.html.previous"); }},
      {"a pipe", [](const TempDir& d) { ::mkfifo((d / ".page.html.previous").c_str(), 0600); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("victim", "keep me");
    dir.Write("page.html", "old");
    c.make(dir);
    ASSERT_EQ(WriteFileKeepingPrevious(dir / "page.html", "new"), 0);
    EXPECT_EQ(dir.Read("page.html"), "new");
    EXPECT_EQ(dir.Read("victim"), "keep me");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(dir.Read(".page.html.previous"), "old");
  }
}

TEST(AtomicFileTest, AKeptWriteThatFailsLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string page = dir / "page.html";
  ASSERT_EQ(WriteFileKeepingPrevious(page, "one"), 0);
  ASSERT_EQ(WriteFileKeepingPrevious(page, "two"), 0);
  int error = 0;
  {
    FileSizeLimit limit(8);
    ASSERT_TRUE(limit.set());
    error = WriteFileKeepingPrevious(page, std::string(100, 'n'));
  }
  EXPECT_EQ(error, EFBIG);
  // The kept file, half written over, goes; the next write makes one.
  EXPECT_EQ(Tree(dir.path()), (std::map<std::string, std::string>{{"page.html", "two"}}));
  ASSERT_EQ(WriteFileKeepingPrevious(page, "three"), 0);
  EXPECT_EQ(dir.Read("page.html"), "three");

  // A directory at the name stays, as a rename leaves it.
  fs::create_directories(dir / "dir.html/inside");
  EXPECT_EQ(WriteFileKeepingPrevious(dir / "dir.html", "x"), EISDIR);
  EXPECT_TRUE(fs::is_directory(dir / "dir.html/inside"));
  EXPECT_FALSE(fs::exists(dir / ".dir.html.previous"));
  EXPECT_EQ(WriteFileKeepingPrevious(dir / "missing/page.html", "x"), ENOENT);
}

}  // namespace
}  // namespace hubtally
