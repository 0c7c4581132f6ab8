#include "app/name_pages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "support/little_memory.h"
#include "support/scratch_run.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

const CalendarDay kPagesLastDay = *CalendarDay::FromDate(2026, 12, 14);
const PageTexts kPagesTexts{"Linden Creek BBS", {"2.0.0.0", "Linux/64"}};

// Two nodes, one echo, and a node whose name is too long for a file name.
NameHistories TwoNodesAndAnEcho(int64_t connections) {
  NameHistories h;
  h.range = {kPagesLastDay.Plus(-89), kPagesLastDay};
  h.node_days_recorded = {kPagesLastDay};
  h.echo_days_recorded = {kPagesLastDay};
  for (std::string node : {std::string("1:2/3"), std::string("B"), std::string(300, 'X')}) {
    h.nodes.push_back(
        {node, kPagesLastDay, kPagesLastDay, {{kPagesLastDay, connections, 0, 0, 0, 0}}});
  }
  h.echoes.push_back(
      {"GENERAL", "fidonet", kPagesLastDay, kPagesLastDay, {{kPagesLastDay, 1, 2, 3}}});
  return h;
}

// The entries under `dir`: files with what they hold (pages by their
// first connections cell), links with where they lead, directories marked.
std::map<std::string, std::string> PagesTree(const std::string& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    if (e.is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      tree[name] = "(directory)";
    } else {
      const std::string text = TempDir::ReadFile(e.path());
      const size_t cell = text.find("</th><td class=\"n\">");
      tree[name] = cell == std::string::npos
                       ? text
                       : "page " + text.substr(cell + 19, text.find('<', cell + 19) - cell - 19);
    }
  }
  return tree;
}

class NamePagesTest : public testing::Test {
 protected:
  PageLinks Write(const NameHistories& histories, int threads) {
    testing::internal::CaptureStderr();
    Executor workers(threads);
    PageLinks links = WriteNamePages({run_.dir / "www/index.html", run_.dir.path()}, kPagesTexts,
                                     histories, workers, problems_);
    console_ = testing::internal::GetCapturedStderr();
    return links;
  }

  ScratchRun run_;
  OutputProblems problems_{run_.log};
  Executor one_thread_{1};
  std::string console_;
};

TEST_F(NamePagesTest, EveryPageWrittenTheFoldersMadeAndOnlyPagesOfNamesGoneRemoved) {
  // What a sysop or an earlier night left: the pages of a name gone and its
  // kept file, and entries no page of a name has.
  for (const char* file : {"www/nodes/OLD.html", "www/nodes/.OLD.html.previous", "www/nodes/README",
                           "www/nodes/-41.html", "www/nodes/index.html", "www/nodes/notes.html~",
                           "www/nodes/.B.html.tmp-abc123", "www/nodes/.htaccess",
                           "www/nodes/.README.previous", "www/elsewhere.html"}) {
    run_.dir.Write(file, "kept");
  }
  fs::create_directories(run_.dir / "www/nodes/DIR.html");  // a page's name, no page
  fs::create_symlink("../elsewhere.html", run_.dir / "www/nodes/LINK.html");

  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const PageLinks links = Write(TwoNodesAndAnEcho(threads), threads);
    EXPECT_EQ(console_, "");
    EXPECT_FALSE(problems_.any());
    EXPECT_EQ(links.nodes, (std::set<std::string, std::less<>>{"1:2/3", "B"}));
    EXPECT_EQ(links.echoes, (std::set<std::string, std::less<>>{"GENERAL"}));
    std::map<std::string, std::string> expected = {
        {"echoes", "(directory)"},
        {"echoes/GENERAL.html", "page 1"},
        {"elsewhere.html", "kept"},
        {"nodes", "(directory)"},
        {"nodes/1-3A2-2F3.html", "page " + std::to_string(threads)},
        {"nodes/B.html", "page " + std::to_string(threads)},
        {"nodes/-41.html", "kept"},
        {"nodes/.B.html.tmp-abc123", "kept"},
        {"nodes/.README.previous", "kept"},
        {"nodes/.htaccess", "kept"},
        {"nodes/DIR.html", "(directory)"},
        {"nodes/README", "kept"},
        {"nodes/index.html", "kept"},
        {"nodes/notes.html~", "kept"},
    };
    if (threads == 3) {  // the second night keeps what the first wrote beside each page
      expected["nodes/.1-3A2-2F3.html.previous"] = "page 1";
      expected["nodes/.B.html.previous"] = "page 1";
      // The echo's page, the same bytes again, is left as it was: nothing kept.
    }
    EXPECT_EQ(PagesTree(run_.dir / "www"), expected);
  }
  // A name that leaves takes its page and the kept file with it.
  NameHistories fewer = TwoNodesAndAnEcho(4);
  fewer.nodes.erase(fewer.nodes.begin());
  Write(fewer, 2);
  EXPECT_FALSE(fs::exists(run_.dir / "www/nodes/1-3A2-2F3.html"));
  EXPECT_FALSE(fs::exists(run_.dir / "www/nodes/.1-3A2-2F3.html.previous"));
  EXPECT_TRUE(fs::exists(run_.dir / "www/nodes/.B.html.previous"));
}

TEST_F(NamePagesTest, AFolderThatCannotHoldPagesIsAProblemAndNoneOfItsNamesIsLinked) {
  run_.dir.Write("www/nodes", "a file");
  PageLinks links = Write(TwoNodesAndAnEcho(1), 2);
  EXPECT_EQ(console_, "Could not write the node pages www/nodes/: Not a directory\n");
  EXPECT_TRUE(links.nodes.empty());
  EXPECT_EQ(links.echoes, (std::set<std::string, std::less<>>{"GENERAL"}));
  EXPECT_EQ(run_.dir.Read("www/nodes"), "a file");
  EXPECT_NE(run_.LogEvents().find(" ERROR: Could not write the node pages www/nodes/: Not a "
                                  "directory\n"),
            std::string::npos);

  // A page that cannot be written: said once, the folder's old pages kept,
  // none of its names linked.
  fs::remove(run_.dir / "www/nodes");
  run_.dir.Write("www/nodes/OLD.html", "old");
  fs::create_directories(run_.dir / "www/nodes/B.html");
  links = Write(TwoNodesAndAnEcho(1), 1);
  EXPECT_EQ(console_, "Could not write the node page www/nodes/B.html: Is a directory\n");
  EXPECT_TRUE(links.nodes.empty());
  EXPECT_EQ(links.echoes.size(), 1u);
  EXPECT_EQ(run_.dir.Read("www/nodes/OLD.html"), "old");

  // No directory for the folders at all.
  testing::internal::CaptureStderr();
  const PageLinks none = WriteNamePages({run_.dir / "gone/index.html", run_.dir.path()},
                                        kPagesTexts, TwoNodesAndAnEcho(1), one_thread_, problems_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Could not write the node pages gone/nodes/: File not found\n"
            "Could not write the echo pages gone/echoes/: File not found\n");
  EXPECT_TRUE(none.nodes.empty() && none.echoes.empty());
  EXPECT_FALSE(fs::exists(run_.dir / "gone"));
}

TEST_F(NamePagesTest, ThePagesLinkBackToTheFileThePageIsWrittenTo) {
  // Outside the run directory, the folders are named in full.
  TempDir web;
  testing::internal::CaptureStderr();
  WriteNamePages({web / "my stats#1.html", run_.dir.path()}, kPagesTexts, TwoNodesAndAnEcho(1),
                 one_thread_, problems_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(web.Read("nodes/B.html").find("<a href=\"../my%20stats%231.html\">"),
            std::string::npos);
  TempDir other;
  other.Write("echoes", "x");
  testing::internal::CaptureStderr();
  WriteNamePages({other / "index.html", run_.dir.path()}, kPagesTexts, TwoNodesAndAnEcho(1),
                 one_thread_, problems_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Could not write the echo pages " + other.path() + "/echoes/: Not a directory\n");
}

// Writes the pages in too little memory for the echo page, whose network is
// 8 MiB long, and enough for the rest (half a mebibyte given back once the
// limit is set); exits 0 when that page alone failed. One thread: a worker's
// own heap, reserved when it starts, would let its tasks take more than the
// limit leaves.
[[noreturn]] void WritePagesInTooLittleMemory(OutputProblems& problems) {
  NameHistories histories = TwoNodesAndAnEcho(1);
  histories.echoes[0].network.assign(size_t{8} << 20, 'n');
  Executor workers(1);
  auto spare = std::make_unique<char[]>(size_t{512} << 10);
  if (!LeaveLittleMemory()) std::_Exit(4);
  spare.reset();
  const PageLinks links =
      WriteNamePages({"www/index.html", ""}, kPagesTexts, histories, workers, problems);
  const bool nodes_written = links.nodes.size() == 2 && std::filesystem::exists("www/nodes/B.html");
  std::_Exit(nodes_written && links.echoes.empty() && problems.any() ? 0 : 1);
}

// Memory that runs out in a page's task comes back through its Future: an
// output problem of that page, and the run goes on.
TEST_F(NamePagesTest, MemoryRunningOutForAPageIsAProblemOfThatPage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than the limit allows";
#endif
  std::filesystem::create_directories(run_.dir / "www");
  run_.log.SectionStart(" Writing the pages");  // its buffer taken while it can be
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(WritePagesInTooLittleMemory(problems_), testing::ExitedWithCode(0),
              "Could not write the echo page www/echoes/GENERAL.html: Cannot allocate memory");
}

}  // namespace
}  // namespace hubtally
