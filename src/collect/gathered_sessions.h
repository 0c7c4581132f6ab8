// The N mode's counts of its session logs (node_session_logs.h), read on a
// thread of their own while the E mode reads the utility log, so that a run
// of both keeps a second core busy: the server logs are most of the N mode's
// work. The M and T lists those logs feed are gathered on the way. Nothing
// of it reaches the store or the activity log before the N mode's turn.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/activity_log.h"
#include "base/line_reader.h"
#include "collect/gathered_counts.h"
#include "collect/held_sections.h"
#include "store/node_store.h"

namespace hubtally {

class GatheredSessions {
 public:
  // Starts reading the session logs of `host_log_dir`, a plain prefix taken
  // as it resolves now, showing them to `lists`, which must outlive this.
  GatheredSessions(const std::string& host_log_dir, ListReaders lists);
  GatheredSessions(const GatheredSessions&) = delete;
  GatheredSessions& operator=(const GatheredSessions&) = delete;
  // Stops the reading before its next line and waits for it.
  ~GatheredSessions();

  // Waits for the reading to end. The logs read, in order, each to its end;
  // none when the reading stopped short (a log that could not be opened,
  // memory or the temporary file failing): the N mode then reads them itself.
  const std::vector<std::string>& Finish();

  // After Finish(): what was counted, into `store` and `log`, as the N
  // mode's own reading would have written it; `open(reader, name)` before
  // each log's first section, which throws to stop the run where that
  // reading would have.
  void CountInto(NodeStore& store, ActivityLog& log,
                 const std::function<void(LineReader&, const std::string&)>& open) {
    held_.CountInto(store, log, [&](const std::string& name) {
      LineReader reader;
      open(reader, name);
    });
  }

 private:
  void Read();  // the thread's work

  std::string host_log_dir_;
  ListReaders lists_;
  HeldSections held_;
  std::vector<std::string> logs_;  // set when the reading ended whole
  std::atomic<bool> stop_{false};
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace hubtally
