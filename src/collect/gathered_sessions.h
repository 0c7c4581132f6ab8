// The N mode's counts of its session logs (node_session_logs.h), read on a
// thread of their own while the E mode reads the utility log, so that a run
// of both keeps a second core busy: the server logs are most of the N mode's
// work. The M and T lists those logs feed are gathered on the way. Each log
// is handed on as soon as it is read, so that the N mode can write what one
// log counted while the next is still being read. Nothing of it reaches the
// store or the activity log before the N mode's turn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "collect/gathered_counts.h"
#include "collect/held_sections.h"

namespace hubtally {

class GatheredSessions {
 public:
  // Starts reading the session logs of `host_log_dir`, a plain prefix taken
  // as it resolves now, showing them to `lists`, which must outlive this.
  GatheredSessions(const std::string& host_log_dir, ListReaders lists);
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

  // The next log read, in order, waiting for it while the reading goes on;
  // nothing once the reading ended, or stopped short (a log that could not
  // be opened, memory or the temporary file failing, no thread to be had).
  std::unique_ptr<Log> NextLog();

  // Waits until the reading has ended, every log read (the lists it feeds
  // are then whole).
  void Finish();

 private:
  class LogsOut;

  void Read();                         // the thread's work
  void HandOn(std::unique_ptr<Log> log);  // from the thread: one more log read

  std::string host_log_dir_;
  ListReaders lists_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Log>> read_;  // read, not yet taken
  bool ended_ = false;                     // the reading ended (whole or not)
  std::thread thread_;
};

}  // namespace hubtally
