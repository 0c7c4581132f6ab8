#include "collect/held_sections.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/activity_log.h"
#include "collect/node_collectors.h"
#include "support/board_run.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

// Two logs' worth of calls, as the session logs' reading makes them: more
// counts than stay in memory (the rest go to the temporary file), sections
// without counts between and at the end, counts held elsewhere added
// whole, each log with its own words.
void MakeCalls(SectionedNodeCounts& out) {
  constexpr NodeCount kinds[] = {NodeCount::kConnection, NodeCount::kBytesIn,
                                 NodeCount::kBytesOut};
  out.StartLog("mis.log", ServerLogNewNodeText);
  out.StartSection(" pass 1");
  for (int k = 0; k < 60000; ++k) {
    out.Add("2:" + std::to_string(k % 301) + "/" + std::to_string(k % 7), kinds[k % 3], k);
  }
  out.StartSection(" pass 2, nothing counted");
  out.StartSection(" pass 3");
  out.Add("2:5/5", NodeCount::kBytesIn, 12);
  // Counts held elsewhere first, as a server log's later passes are: enough
  // that some of them wait in a temporary file of their own.
  HeldCounts pass;
  for (int k = 0; k < 50000; ++k) pass.Add("3:" + std::to_string(k % 97) + "/1", kinds[k % 3], -k);
  out.AddHeld(pass);
  EXPECT_TRUE(pass.empty());
  pass.Add("3:3/3", NodeCount::kConnection, 0);
  out.AddHeld(pass);
  out.StartLog("fidopoll.log", PollLogNewNodeText);
  out.StartSection(" poll log");
  out.Add("9:9/9", NodeCount::kConnection, 0);
  out.Add("2:5/5", NodeCount::kBytesOut, 7);
  out.StartSection(" last, nothing counted");
}

struct Written {
  std::vector<std::string> log_lines;
  std::string tally_file;
  std::vector<std::string> opened;  // the logs opened, with the log's lines so far
};

// The calls held, then counted into a fresh store; `stop_at` is a log whose
// opening stops the run.
Written CountHeld(const std::string& stop_at = "") {
  TempDir dir;
  DirectoryChange in_dir(dir.path());
  HeldSections held;
  MakeCalls(held);
  EXPECT_EQ(held.LogNames(), (std::vector<std::string>{"mis.log", "fidopoll.log"}));
  Written written;
  {
    ActivityLog log;
    log.Open("hubtally.log");
    NodeStore store(log);
    EXPECT_EQ(store.Create(kNodeTallyFile), 0);
    try {
      held.CountInto(store, log, [&](const std::string& name) {
        log.Line(" opened " + name);
        written.opened.push_back(name);
        if (name == stop_at) throw RunError({"stopped at " + name});
      });
    } catch (const RunError&) {
    }
    store.Close();
    log.Close();
  }
  written.log_lines = UnstampedLines(dir.Read("hubtally.log"));
  written.tally_file = dir.Read(kNodeTallyFile);
  return written;
}

// The same calls straight into the store, each log opened where the held
// counts open it.
Written CountDirectly() {
  TempDir dir;
  DirectoryChange in_dir(dir.path());
  Written written;
  {
    ActivityLog log;
    log.Open("hubtally.log");
    NodeStore store(log);
    EXPECT_EQ(store.Create(kNodeTallyFile), 0);
    struct Opening final : SectionedNodeCounts {
      SectionsIntoStore& direct;
      ActivityLog& log;
      Opening(SectionsIntoStore& d, ActivityLog& l) : direct(d), log(l) {}
      void StartLog(std::string_view name, NewNodeText words) override {
        log.Line(" opened " + std::string(name));
        direct.StartLog(name, words);
      }
      void StartSection(std::string_view heading) override { direct.StartSection(heading); }
      void Add(std::string_view node, NodeCount what, int32_t amount) override {
        direct.Add(node, what, amount);
      }
      void AddHeld(HeldCounts& held) override { direct.AddHeld(held); }
    };
    SectionsIntoStore direct(store, log);
    Opening out(direct, log);
    MakeCalls(out);
    store.Close();
    log.Close();
  }
  written.log_lines = UnstampedLines(dir.Read("hubtally.log"));
  written.tally_file = dir.Read(kNodeTallyFile);
  return written;
}

TEST(HeldSectionsTest, CountsAndSectionsArriveAsCountingStraightInWould) {
  Written direct = CountDirectly();
  Written held = CountHeld();
  ASSERT_GT(direct.log_lines.size(), 60000u);
  EXPECT_EQ(held.log_lines, direct.log_lines);
  EXPECT_EQ(held.tally_file, direct.tally_file);
  EXPECT_EQ(held.opened, (std::vector<std::string>{"mis.log", "fidopoll.log"}));
}

// A log that cannot be opened at the turn stops the counting there: the
// earlier logs' sections and counts are written, nothing of the later ones.
TEST(HeldSectionsTest, ALogThatCannotBeOpenedStopsTheCountingAtIt) {
  Written direct = CountDirectly();
  Written held = CountHeld("fidopoll.log");
  const std::string poll_opened = " opened fidopoll.log";
  auto upto = std::find(direct.log_lines.begin(), direct.log_lines.end(), poll_opened);
  ASSERT_NE(upto, direct.log_lines.end());
  EXPECT_EQ(held.log_lines, std::vector<std::string>(direct.log_lines.begin(), upto + 1));
  EXPECT_EQ(held.opened, (std::vector<std::string>{"mis.log", "fidopoll.log"}));

  Written none = CountHeld("mis.log");
  EXPECT_EQ(none.log_lines, std::vector<std::string>{" opened mis.log"});
}

}  // namespace
}  // namespace hubtally
