// The N mode's counts of its session logs (node_session_logs.h), read on a
// thread of their own while the E mode reads the utility log, so that a run
// of both keeps a second core busy: the server logs are most of the N mode's
// work. The M and T lists those logs feed are gathered on the way. Each log
// is handed on as soon as it is read, so that the N mode can write what one
// log counted while the next is still being read. Nothing of it reaches the
// store or the activity log before the N mode's turn.
//
// When asked to, a caller of NextLog that would wait counts the rotated
// server logs from mis.2.log on (which no list reads) itself instead, from
// the last one back, until the thread reaches them: the N mode's thread,
// done with the E mode, shares the rest of the reading. The thread then
// reads the logs the lists need first (mis.log, mis.1.log, fidopoll.log),
// and those rotated logs last.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "collect/gathered_counts.h"
#include "collect/held_sections.h"
#include "collect/node_session_logs.h"

namespace hubtally {

class GatheredSessions {
 public:
  // Starts reading the session logs of `host_log_dir`, a plain prefix taken
  // as it resolves now, showing them to `lists`, which must outlive this.
  // With `caller_reads_too`, NextLog reads rotated logs rather than wait.
  GatheredSessions(const std::string& host_log_dir, ListReaders lists,
                   bool caller_reads_too = false);
  GatheredSessions(const GatheredSessions&) = delete;
  GatheredSessions& operator=(const GatheredSessions&) = delete;
  // Stops the reading before its next line and waits for it; the logs not
  // taken are dropped.
  ~GatheredSessions();

  // One session log read to its end: its name, and what it counted, held
  // in order with its sections.
  struct Log {
    std::string name;
    HeldSections held;
  };

  // The next log read, in order (the session logs' order, as they were named
  // when the reading started), waiting for it while the reading goes on (or
  // reading a rotated log no one has started meanwhile); nothing once the
  // reading ended, or stopped short (a log that could not be opened, memory
  // or the temporary file failing, no thread to be had).
  std::unique_ptr<Log> NextLog();

  // How many logs NextLog's callers counted themselves.
  int32_t logs_counted_by_caller() const { return counted_by_caller_; }

  // Waits until the reading has ended, every log read (the lists it feeds
  // are then whole).
  void Finish();

 private:
  class LogsOut;
  struct CallerReading;

  // Where a log stands, by its place in the session logs' order.
  enum class Slot { kNotRead, kRead, kFailed };

  // How a log is opened here: one that cannot be opened ends the reading.
  SessionLogReading Reading() const;
  void Read();  // the thread's work
  // One more log read (or not, `log` empty), at `place`.
  void HandOn(size_t place, std::unique_ptr<Log> log);
  // Whether the rotated server log at `place` is one the caller may still
  // take: the caller reads too, and it is not one the lists see, started by
  // no one. Under the lock.
  bool CallerMayTake(size_t place) const;
  // The place of the last rotated server log no one has started, now taken
  // for the caller; none when the reading has come that far. Under the lock.
  std::optional<size_t> TakeLastUnstarted();
  // The place of the next server log for the thread, if it lies below
  // `below` and the caller has not taken it. Takes the lock.
  std::optional<size_t> TakeNextForThread(size_t below);
  // Counts the rotated server log at `place` on the caller's thread.
  std::unique_ptr<Log> CountHere(size_t place);

  std::string host_log_dir_;
  ListReaders lists_;
  bool caller_reads_too_;
  std::vector<std::string> names_;  // the session logs, the poll log last
  size_t server_logs_;              // how many of names_ are server logs
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Log>> read_;  // by place: read, not yet taken
  std::vector<Slot> slots_;                 // by place
  size_t next_for_thread_ = 0;    // the server logs from here on are not started...
  size_t first_for_caller_;       // ...up to here; from here on the caller counts them
  size_t next_to_hand_on_ = 0;    // the place NextLog gives next
  bool ended_ = false;            // the thread's reading ended (whole or not)
  int32_t counted_by_caller_ = 0;
  std::unique_ptr<CallerReading> caller_;  // the caller's reader and counters, once needed
  std::thread thread_;
};

}  // namespace hubtally
