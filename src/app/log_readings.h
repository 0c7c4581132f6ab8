// The readings of the host logs one run of the data modes reads. Every log
// a selected mode reads (host_logs.h) is opened when the run's modes start,
// as the host log directory holds it then, and read once, by a task of its
// own on the run's executor, for every mode that reads it (log_counts.h).
// The modes then take their part of each log's counts at their turns, in
// the table's order. So a log that the host rotates away or replaces during
// the run is read as it stood when the run began, by every mode alike.
//
// The readings run a few logs ahead of the modes' turns, so that the counts
// held in memory stay bounded however many logs there are. With one thread
// each log is read when the first mode that reads it takes its counts; with
// more, the first log's reading is handed in after the next ones, so that
// the main thread, which wants its counts first, reads it itself while the
// workers start on the others.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/host_logs.h"
#include "app/modes.h"
#include "base/executor.h"
#include "base/line_reader.h"
#include "collect/log_counts.h"

namespace hubtally {

class LogReadings {
 public:
  LogReadings(const RunContext& run, Executor& workers);
  LogReadings(const LogReadings&) = delete;
  LogReadings& operator=(const LogReadings&) = delete;
  // Tells the readings still going to stop, and waits for them.
  ~LogReadings();

  // The places of the logs `mode` reads, in order.
  std::vector<size_t> Of(DataMode mode) const;
  const LogToRead& log(size_t place) const { return logs_[place].log; }

  // The counts of the log at `place`, once read, for `mode`. A log that
  // could not be opened stops `mode` there, in its own words; so does a
  // stop requested (base/stop_request.h).
  LogCounts& CountsFor(size_t place, DataMode mode);

 private:
  struct Log {
    LogToRead log;
    std::string path;
    LogReaders readers;
    int open_error = 0;
    std::unique_ptr<LineReader> reader;  // open, until its reading is handed in
    Future<LogCounts> counts;
  };
  // Logs read ahead of the one whose counts a mode takes.
  static constexpr size_t kReadAhead = 6;

  void HandIn(Log& log);        // its reading, to the executor
  void HandInUpTo(size_t end);  // the readings of the logs before `end`

  const RunContext& run_;
  Executor& workers_;
  std::atomic<bool> cancel_{false};
  std::vector<Log> logs_;
  size_t handed_in_ = 0;
};

}  // namespace hubtally
