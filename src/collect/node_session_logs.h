// The N mode's reading of the logs of its sessions, in its order: the server
// log mis.log, its rotated copies mis.1.log, mis.2.log, ... up to the first
// missing number, then the poll log fidopoll.log. One reading serves the
// counting at the N mode's turn and the counting ahead of it on a thread of
// its own (gathered_sessions.h), which differ only in where the counts go
// and in what a log that cannot be opened does.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/line_reader.h"
#include "collect/gathered_counts.h"
#include "collect/node_counts.h"
#include "collect/sectioned_counts.h"

namespace hubtally {

// Server log number n: mis.log for 0, mis.n.log after it.
std::string ServerLogName(int32_t n);

// The names of the session logs as `host_log_dir` (a plain prefix) holds
// them now: mis.log and fidopoll.log whether they are there or not.
std::vector<std::string> SessionLogNames(const std::string& host_log_dir);

struct SessionLogReading {
  // Opens log `name` into `reader`, or throws: the reading stops there.
  std::function<void(LineReader& reader, const std::string& name)> open;
  // mis.log, mis.1.log and fidopoll.log are also shown to these.
  ListReaders lists;
  // Once set, the reading stops before its next line (ReadingStopped).
  const std::atomic<bool>* stop = nullptr;
};

struct ReadingStopped {};

class ServerLogCounter;

// Reads server log number `n` into `out`, started under its name and ended
// when read, with `server`, which keeps its buffers from log to log.
void CountServerLog(int32_t n, ServerLogCounter& server, LineReader& reader,
                    SectionedNodeCounts& out, const SessionLogReading& how);

// Reads the poll log into `out`, started under its name and ended when read.
void CountPollLog(LineReader& reader, SectionedNodeCounts& out, const SessionLogReading& how);

// Reads the session logs from `host_log_dir` into `out`: each log started
// under its name and ended when read, the server logs' passes and the poll
// log in sections of their own. With `first_server_log`, the server logs
// before that number are passed over (counted elsewhere); the poll log is
// always read.
void CountSessionLogs(const std::string& host_log_dir, SectionedNodeCounts& out,
                      const SessionLogReading& how, int32_t first_server_log = 0);

}  // namespace hubtally
