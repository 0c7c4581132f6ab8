/*
 * Opens the host logs up front, passes their readings to the executor a few at a time and gives
 * each mode its counts by place. A place is an index into logs_, which the constructor fills and
 * only the destructor empties. An open error is kept with its log until a mode asks for that log's
 * counts.
 */
#include "app/log_readings.h"

#include <algorithm>

#include "base/stop_request.h"

namespace hubtally {

LogReadings::LogReadings(const RunContext& run, Executor& workers) : run_(run), workers_(workers) {
  for (LogToRead& log : LogsToRead(run.settings.host_log_dir, run.options)) {
    Log& read = logs_.emplace_back();
    read.path = run.settings.host_log_dir + log.name;
    auto reads = [&](DataMode mode) { return Selects(run.options, mode) && log.ReadBy(mode); };
    // Worked out before `log` is moved from below, since the lambda still asks it.
    read.readers = {reads(DataMode::kEcho), reads(DataMode::kNodes), reads(DataMode::kMailers),
                    reads(DataMode::kAddresses)};
    read.log = std::move(log);
    read.reader = std::make_unique<LineReader>();
    read.open_error = read.reader->Open(read.path);
  }
  HandInUpTo(1 + kReadAhead);
  if (!logs_.empty()) HandIn(logs_.front());
}

LogReadings::~LogReadings() {
  cancel_ = true;
  logs_.clear();  // each reading dropped, or waited for
}

std::vector<size_t> LogReadings::Of(DataMode mode) const {
  std::vector<size_t> places;
  if (!Selects(run_.options, mode)) return places;
  for (size_t k = 0; k < logs_.size(); ++k) {
    if (logs_[k].log.ReadBy(mode)) places.push_back(k);
  }
  return places;
}

void LogReadings::HandIn(Log& log) {
  if (log.open_error != 0) return;
  // The task owns the reader but only refers to the addresses and cancel_, so both must outlive
  // it.
  log.counts = workers_.Submit([kind = log.log.log->kind, readers = log.readers,
                                reader = std::move(log.reader), &own = run_.settings.own_addresses,
                                &cancel = cancel_] {
    LogCounts counts(kind, readers);
    ReadHostLog(kind, *reader, own, cancel, counts);
    return counts;
  });
}

void LogReadings::HandInUpTo(size_t end) {
  // The first log is handed in by the constructor, after the next ones.
  handed_in_ = std::max<size_t>(handed_in_, 1);
  // handed_in_ never goes back, so no log is submitted twice, its reader already moved away.
  for (; handed_in_ < std::min(end, logs_.size()); ++handed_in_) HandIn(logs_[handed_in_]);
}

LogCounts& LogReadings::CountsFor(size_t place, DataMode mode) {
  // A requested stop is seen at each log a mode takes, whatever the
  // readings have read by then.
  StopIfRequested();
  // Taking place 3 hands in places up to 9, as far as there are logs.
  HandInUpTo(place + 1 + kReadAhead);
  Log& log = logs_[place];
  if (log.open_error != 0) throw OpenFailure(log.log, mode, log.path, log.open_error);
  return log.counts.Get();
}

}  // namespace hubtally
