// Counts gathered for a later mode while an earlier mode reads a host log,
// so that a run reads each host log once, however many modes read it. What
// a later mode would write (tally records, activity-log lines) waits here in
// order until that mode's turn; nothing of it reaches a file before then.
#pragma once

#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/byte_pipe.h"
#include "base/line_reader.h"
#include "base/line_worker.h"
#include "base/report_date.h"
#include "collect/address_collector.h"
#include "collect/held_counts.h"
#include "collect/mailer_collector.h"
#include "collect/node_collectors.h"

namespace hubtally {

// The N mode's counts of the utility log, gathered while the E mode reads it:
// held in order with their lines' kinds, and the node report's date. With
// `threaded`, the counting runs on a second thread over the bytes the E
// mode's reader hands on (Follow); otherwise each line is shown to Line().
// The counts are the same either way.
class GatheredNodeMessages {
 public:
  explicit GatheredNodeMessages(bool threaded);
  GatheredNodeMessages(const GatheredNodeMessages&) = delete;
  GatheredNodeMessages& operator=(const GatheredNodeMessages&) = delete;
  ~GatheredNodeMessages();

  // `log`, just opened, is the utility log: what it reads is gathered. The
  // reader must end before this does.
  void Follow(LineReader& log);
  void Line(const LineReader& log, std::string_view line) {
    if (!threaded_) counter_.Line(log, line);
  }
  // The log was read to its end: only then do the counts stand for it.
  void EndLog();

  // Waits for the counting to end. Whether the counts stand for the whole
  // log: it was read to its end, and counting it did not fail (a failure
  // leaves the log to be read again, not the run to stop).
  bool Finish();

  // Counts what was gathered into `store`, as reading the log would have.
  void CountInto(NodeStore& store) {
    counts_.Replay([&](const HeldCount& c) {
      store.Count(c.address, c.what, UtilityLogNewNodeText(c.what), c.amount);
    });
  }
  const std::string& date() const { return counter_.date(); }

 private:
  void Count();  // the second thread's reading of the pipe

  HeldCounts counts_;
  UtilityLogNodeCounter counter_{counts_};
  bool threaded_;
  bool ended_ = false;     // EndLog() came
  bool closed_ = false;    // the pipe was closed
  bool failed_ = false;    // the second thread's counting failed
  bool finished_ = false;  // Finish() came
  BytePipe pipe_;
  std::thread thread_;
};

// The width of the date the mailer and address reports take from a "+" line.
inline constexpr size_t kListDateWidth = 10;

// A list mode's counts (M's mailers, T's addresses), gathered while an earlier
// mode reads the logs the list mode reads: the list kept in memory as it
// stood after each log, and each log's date lines. `Store` is MailerStore or
// AddressStore, `Counter` its counter. With `threaded`, the lines the counter
// wants are counted on a second thread while the earlier mode goes on
// (line_worker.h); Finish() waits for them. The list is the same either way.
template <class Store, class Counter>
class GatheredList {
 public:
  using Tally = typename std::decay_t<decltype(std::declval<Store>().records())>::value_type;

  explicit GatheredList(bool threaded)
      : worker_(
            threaded, [this](std::string_view line) { counter_.Count(line); },
            [this] { lists_after_.push_back(store_.records()); }) {
    store_.CreateInMemory();
  }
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
    if (counter_.Wants(log, line)) worker_.Put(line);
  }

  void EndLog() {
    worker_.Mark();
    logs_.back().complete = true;
  }

  // Waits until every line given has been counted. A counting that failed
  // leaves every log incomplete: the list mode then reads them itself.
  void Finish() {
    try {
      worker_.Finish();
    } catch (...) {
      for (Log& log : logs_) log.complete = false;
      lists_after_.clear();
      return;
    }
    for (size_t k = 0; k < lists_after_.size() && k < logs_.size(); ++k) {
      logs_[k].records_after = std::move(lists_after_[k]);
    }
    lists_after_.clear();
  }

  struct Log {
    std::string name;
    DateLines dates;
    std::vector<Tally> records_after;  // the list after this log, filler record 0 first
    bool complete = false;             // read to its end
  };

  // The logs gathered, in the order read; their lists once Finish() returned.
  const std::vector<Log>& logs() const { return logs_; }

 private:
  Store store_;
  Counter counter_{store_};
  std::vector<Log> logs_;                        // the reading thread's
  std::vector<std::vector<Tally>> lists_after_;  // the counting's, one per log ended
  LineWorker worker_;                            // last: its thread ends before the rest goes
};

using GatheredMailers = GatheredList<MailerStore, MailerCounter>;
using GatheredAddresses = GatheredList<AddressStore, AddressCounter>;

// The list gatherings a log is shown to while a mode reads it for its own
// counts; none when null.
struct ListReaders {
  GatheredMailers* mailers = nullptr;
  GatheredAddresses* addresses = nullptr;
};

// Reads `log` to its end: each line to `count`, and to the list gatherings
// of `lists`, which see it as the list log `list_log` (none when empty).
template <class Count>
void ReadLog(LineReader& log, Count count, ListReaders lists, std::string_view list_log) {
  if (list_log.empty()) lists = {};
  if (lists.mailers) lists.mailers->StartLog(std::string(list_log));
  if (lists.addresses) lists.addresses->StartLog(std::string(list_log));
  std::string_view line;
  while (log.Next(line)) {
    count(line);
    if (lists.mailers) lists.mailers->Line(log, line);
    if (lists.addresses) lists.addresses->Line(log, line);
  }
  if (lists.mailers) lists.mailers->EndLog();
  if (lists.addresses) lists.addresses->EndLog();
}

}  // namespace hubtally
