#include "app/live_history.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

const CalendarDay kBackupDay = *CalendarDay::FromDate(2026, 12, 14);

// Forty days before the backup day: a link and an echo heard ten days back
// and never since, a node first seen two days back, GENERAL every day.
void RecordThePast(const std::string& path) {
  HistoryStore store(path, std::chrono::milliseconds(0));
  for (int32_t back = 40; back >= 1; --back) {
    const CalendarDay day = kBackupDay.Plus(-back);
    std::vector<EchoTally> echoes = {{"GENERAL", "fidonet", back, 1, 0}};
    std::vector<NodeTally> nodes = {{"1:2/3", back, 0, 0, 100, 0}};
    if (back == 10) {
      echoes.push_back({"FADING", "fidonet", 3, 0, 0});
      nodes.push_back({"1:9/9", 2, 0, 0, 0, 0});
    }
    if (back == 2) nodes.push_back({"2:5/5", 1, 0, 0, 0, 0});
    store.Record(day, std::span<const EchoTally>(echoes));
    store.Record(day, std::span<const NodeTally>(nodes));
  }
}

struct WhatTheRunShows {
  std::string trends_report;
  std::vector<std::string> page_days;  // day, echomail, connections
  std::vector<std::string> page_quiet;
  std::vector<std::string> name_days;  // name, first and last day seen, rows, the last row's count
};

// A run's history from its first recorded mode to its page, the days
// before the backup day read ahead on a thread of their own or, as on one
// core, at the report's turn.
WhatTheRunShows RunWithHistory(bool read_ahead) {
  TempDir dir;
  RecordThePast(dir / "history.db");
  Settings settings;
  settings.history_path = "history.db";
  ActivityLog log;
  OutputProblems problems(log);
  Executor workers(read_ahead ? 2 : 1);
  LiveHistory history(settings, dir.path(), kBackupDay, problems, workers);
  if (read_ahead) history.ReadPastAhead(7, true);

  RunOutcome outcome;
  outcome.echo = EchoOutcome{{}, {{"GENERAL", "fidonet", 50, 5, 0}, {"NEWAREA", "zone", 1, 0, 0}}};
  history.ModeDone();
  outcome.nodes = NodeOutcome{{}, {{"1:2/3", 9, 0, 0, 900, 0}, {"3:3/3", 1, 0, 0, 0, 0}}};
  outcome.mailers = MailerOutcome{};
  outcome.addresses = AddressOutcome{};
  // A run with L, its day directory still empty: the run's own tallies,
  // read by the report and the page before they are committed.
  const Options options;
  const PageTexts texts{"Linden Creek BBS", {"2.0.0.0", "Linux/64"}};
  history.RecordBackupDay({settings, options, texts, dir.path(), log}, outcome);

  WhatTheRunShows shown;
  EXPECT_TRUE(history.WriteTrendsReport(texts, 7, {}));
  shown.trends_report = dir.Read("trendrpt.rpt");
  const std::optional<PageHistory> page = history.PageDays(7, {});
  EXPECT_TRUE(page.has_value());
  if (page) {
    for (const PageHistory::Day& d : page->days) {
      shown.page_days.push_back(d.day + " " + std::to_string(d.echomail) + " " +
                                std::to_string(d.connections));
    }
    for (const PageHistory::Quiet& q : page->silent_links) shown.page_quiet.push_back(q.name);
    for (const PageHistory::Quiet& q : page->quiet_echoes) shown.page_quiet.push_back(q.name);
  }
  const std::optional<NameHistories> names = history.NamePageDays();
  EXPECT_TRUE(names.has_value());
  if (names) {
    auto add = [&shown](const std::string& name, CalendarDay first, CalendarDay last, size_t rows,
                        int64_t count) {
      shown.name_days.push_back(name + " " + first.Text() + " " + last.Text() + " " +
                                std::to_string(rows) + " " + std::to_string(count));
    };
    for (const NodeHistory& n : names->nodes) {
      add(n.node, n.first_seen, n.last_seen, n.days.size(), n.days.back().connections);
    }
    for (const EchoHistory& e : names->echoes) {
      add(e.echo, e.first_seen, e.last_seen, e.days.size(), e.days.back().imported);
    }
    EXPECT_EQ(names->range.first.Text(), "2026-09-16");
    EXPECT_EQ(names->node_days_recorded.size(), 41u);
  }
  history.CommitBackupDay(log);
  EXPECT_FALSE(problems.any());
  return shown;
}

TEST(LiveHistoryTest, ThePastReadAheadOrAtTheReportsTurnShowsTheSame) {
  const WhatTheRunShows ahead = RunWithHistory(true);
  const WhatTheRunShows at_its_turn = RunWithHistory(false);
  EXPECT_EQ(ahead.trends_report, at_its_turn.trends_report);
  EXPECT_EQ(ahead.page_days, at_its_turn.page_days);
  EXPECT_EQ(ahead.page_quiet, at_its_turn.page_quiet);
  EXPECT_EQ(ahead.name_days, at_its_turn.name_days);

  // What both show: the backup day with the days before it, what went quiet
  // ten days back, what is new on the backup day and two days before it.
  ASSERT_EQ(ahead.page_days.size(), 30u);
  EXPECT_EQ(ahead.page_days.back(), "2026-12-14 56 10");
  EXPECT_EQ(ahead.page_days.front(), "2026-11-15 30 29");
  EXPECT_EQ(ahead.page_quiet, (std::vector<std::string>{"1:9/9", "FADING"}));
  for (const char* shown : {" 1:9/9 ", " FADING ", " 2:5/5 ", " 3:3/3 "}) {
    EXPECT_NE(ahead.trends_report.find(shown), std::string::npos) << shown;
  }
  // The pages' days: the backup day's rows from the run itself.
  EXPECT_EQ(ahead.name_days, (std::vector<std::string>{
                                 "1:2/3 2026-11-04 2026-12-14 41 9",
                                 "1:9/9 2026-12-04 2026-12-04 1 2",
                                 "2:5/5 2026-12-12 2026-12-12 1 1",
                                 "3:3/3 2026-12-14 2026-12-14 1 1",
                                 "FADING 2026-12-04 2026-12-04 1 3",
                                 "GENERAL 2026-11-04 2026-12-14 41 50",
                                 "NEWAREA 2026-12-14 2026-12-14 1 1",
                             }));
}

// A run with L recording `day` as its backup day, on `threads` threads.
void RecordABackupDay(const TempDir& dir, CalendarDay day, int threads) {
  Settings settings;
  settings.history_path = "history.db";
  ActivityLog log;
  OutputProblems problems(log);
  Executor workers(threads);
  LiveHistory history(settings, dir.path(), day, problems, workers);
  history.ReadPastAhead(7, false);
  RunOutcome outcome;
  outcome.echo = EchoOutcome{{}, {{"GENERAL", "fidonet", 50, 5, 0}}};
  history.ModeDone();
  outcome.nodes = NodeOutcome{{}, {{"1:2/3", 9, 0, 0, 900, 0}}};
  outcome.mailers = MailerOutcome{};
  outcome.addresses = AddressOutcome{};
  const Options options;
  const PageTexts texts{"Linden Creek BBS", {"2.0.0.0", "Linux/64"}};
  history.RecordBackupDay({settings, options, texts, dir.path(), log}, outcome);
  EXPECT_TRUE(history.WriteTrendsReport(texts, 7, {}));
  history.CommitBackupDay(log);
  EXPECT_FALSE(problems.any());
}

// On more than one thread a run leaves its day in the write-ahead log, and
// the next run folds it into the database file before recording its own;
// on one thread the run's close folds it, as a history command's does.
TEST(LiveHistoryTest, ARunLeavesItsDayInTheLogForTheNextRunToFold) {
  TempDir dir;
  RecordThePast(dir / "history.db");
  auto file_alone_has = [&](CalendarDay day) {
    dir.Write("copy.db", dir.Read("history.db"));
    HistoryStore copy(dir / "copy.db", std::chrono::milliseconds(0));
    return copy.RecordedModes(day).size();
  };
  RecordABackupDay(dir, kBackupDay, 2);
  EXPECT_TRUE(dir.Exists("history.db-wal"));
  EXPECT_EQ(file_alone_has(kBackupDay), 0u);
  RecordABackupDay(dir, kBackupDay.Plus(1), 2);
  EXPECT_EQ(file_alone_has(kBackupDay), 4u);
  EXPECT_EQ(file_alone_has(kBackupDay.Plus(1)), 0u);
  RecordABackupDay(dir, kBackupDay.Plus(2), 1);
  EXPECT_FALSE(dir.Exists("history.db-wal"));
  EXPECT_EQ(file_alone_has(kBackupDay.Plus(1)), 4u);
  EXPECT_EQ(file_alone_has(kBackupDay.Plus(2)), 4u);
}

// The disk full as the L mode ends: the backup day's commit fails, which is
// an output problem, and the history holds the days it held before, the
// backup day still unrecorded.
TEST(LiveHistoryTest, ABackupDayWhoseCommitFailsIsReportedAndLeftUnrecorded) {
  TempDir dir;
  RecordThePast(dir / "history.db");
  Settings settings;
  settings.history_path = "history.db";
  ActivityLog log;
  OutputProblems problems(log);
  {
    Executor one_thread(1);
    LiveHistory history(settings, dir.path(), kBackupDay, problems, one_thread);
    RunOutcome outcome;
    outcome.echo = EchoOutcome{{}, {{"GENERAL", "fidonet", 50, 5, 0}}};
    outcome.nodes = NodeOutcome{{}, {{"1:2/3", 9, 0, 0, 900, 0}}};
    outcome.mailers = MailerOutcome{};
    outcome.addresses = AddressOutcome{};
    const Options options;
    const PageTexts texts{"Linden Creek BBS", {"2.0.0.0", "Linux/64"}};
    history.RecordBackupDay({settings, options, texts, dir.path(), log}, outcome);
    ASSERT_FALSE(problems.any());
    FileSizeLimit full(std::filesystem::file_size(dir / "history.db-wal"));
    ASSERT_TRUE(full.set());
    history.CommitBackupDay(log);
  }
  EXPECT_TRUE(problems.any());
  HistoryStore store(dir / "history.db", std::chrono::milliseconds(0));
  EXPECT_TRUE(store.RecordedModes(kBackupDay).empty());
  EXPECT_EQ(store.RecordedModes(kBackupDay.Plus(-1)).size(), 2u);
}

}  // namespace
}  // namespace hubtally
