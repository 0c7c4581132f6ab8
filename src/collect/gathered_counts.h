// Counts gathered for a later mode while an earlier mode reads a host log,
// so that a run reads each host log once, however many modes read it. What
// a later mode would write (tally records, activity-log lines) waits here in
// order until that mode's turn; nothing of it reaches a file before then.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/line_reader.h"
#include "base/report_date.h"
#include "collect/held_counts.h"
#include "collect/node_collectors.h"

namespace hubtally {

// The N mode's counts of the utility log, gathered while the E mode reads it:
// held in order with their lines' kinds, and the node report's date.
class GatheredNodeMessages {
 public:
  void Line(const LineReader& log, std::string_view line) { counter_.Line(log, line); }
  // The log was read to its end: only then do the counts stand for it.
  void EndLog() { complete_ = true; }
  bool complete() const { return complete_; }

  // Counts what was gathered into `store`, as reading the log would have.
  void CountInto(NodeStore& store) {
    counts_.Replay([&](const HeldCount& c) {
      store.Count(c.address, c.what, UtilityLogNewNodeText(c.what), c.amount);
    });
  }
  const std::string& date() const { return counter_.date(); }

 private:
  HeldCounts counts_;
  UtilityLogNodeCounter counter_{counts_};
  bool complete_ = false;
};

// The width of the date the mailer and address reports take from a "+" line.
inline constexpr size_t kListDateWidth = 10;

// A list mode's counts (M's mailers, T's addresses), gathered while an earlier
// mode reads the logs the list mode reads: the list kept in memory as it
// stood after each log, and each log's date lines. `Store` is MailerStore or
// AddressStore, `Counter` its counter.
template <class Store, class Counter>
class GatheredList {
 public:
  using Tally = typename std::decay_t<decltype(std::declval<Store>().records())>::value_type;

  GatheredList() { store_.CreateInMemory(); }
  GatheredList(const GatheredList&) = delete;
  GatheredList& operator=(const GatheredList&) = delete;

  // The next log, named as the list mode names it.
  void StartLog(std::string name) {
    // A list that keeps a blank record (the mailer list) writes it when its
    // first log opens.
    if constexpr (requires { store_.WriteBlankRecord(); }) {
      if (logs_.empty()) store_.WriteBlankRecord();
    }
    logs_.push_back({std::move(name), DateLines(kListDateWidth), {}, false});
  }
  void Line(const LineReader& log, std::string_view line) {
    DateLines& dates = logs_.back().dates;
    if (!dates.Complete()) dates.Look(line);
    counter_.Line(log, line);
  }
  void EndLog() {
    logs_.back().records_after = store_.records();
    logs_.back().complete = true;
  }

  struct Log {
    std::string name;
    DateLines dates;
    std::vector<Tally> records_after;  // the list after this log, filler record 0 first
    bool complete = false;             // read to its end
  };
  // The logs gathered, in the order read.
  const std::vector<Log>& logs() const { return logs_; }

 private:
  Store store_;
  Counter counter_{store_};
  std::vector<Log> logs_;
};

}  // namespace hubtally
