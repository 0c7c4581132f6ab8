/*
 * Feeds the session logs line by line to per-log counters whose counts go to the caller's
 * SectionedNodeCounts. One LineReader and one ServerLogCounter serve all server logs in turn: each
 * log is opened, announced with StartLog, read, closed, finished and ended before the next begins.
 * The poll log comes last, with a counter of its own.
 */
#include "collect/node_session_logs.h"

#include "base/file_system.h"
#include "collect/node_collectors.h"

namespace hubtally {
namespace {

constexpr const char* kPollLog = "fidopoll.log";

void StopIfAsked(const SessionLogReading& how) {
  // A null stop means the reading can't be stopped early.
  if (how.stop && how.stop->load(std::memory_order_relaxed)) throw ReadingStopped{};
}

}  // namespace

std::string ServerLogName(int32_t n) {
  return n == 0 ? "mis.log" : "mis." + std::to_string(n) + ".log";
}

std::vector<std::string> SessionLogNames(const std::string& host_log_dir) {
  std::vector<std::string> names = {ServerLogName(0)};
  // The first gap ends the list: with mis.1.log and mis.3.log present, only mis.1.log is added.
  for (int32_t n = 1; PathExists(host_log_dir + ServerLogName(n)); ++n) {
    names.push_back(ServerLogName(n));
  }
  names.emplace_back(kPollLog);
  return names;
}

void CountServerLog(int32_t n, ServerLogCounter& server, LineReader& reader,
                    SectionedNodeCounts& out, const SessionLogReading& how) {
  const std::string name = ServerLogName(n);
  how.open(reader, name);
  server.StartLog(name);
  ReadLog(
      reader,
      [&](std::string_view line) {
        StopIfAsked(how);
        server.Line(reader, line);
      },
      how.lists, n <= 1 ? name : "");
  reader.Close();
  // Finish comes before EndLog, which tells out that nothing more comes of this log.
  server.Finish();
  out.EndLog();
}

void CountPollLog(LineReader& reader, SectionedNodeCounts& out, const SessionLogReading& how) {
  how.open(reader, kPollLog);
  out.StartLog(kPollLog, PollLogNewNodeText);
  out.StartSection(" Reading the FIDOPOLL.LOG file");
  PollLogCounter poll(out);
  ReadLog(
      reader,
      [&](std::string_view line) {
        StopIfAsked(how);
        poll.Line(reader, line);
      },
      how.lists, kPollLog);
  reader.Close();
  out.EndLog();
}

void CountSessionLogs(const std::string& host_log_dir, SectionedNodeCounts& out,
                      const SessionLogReading& how, int32_t first_server_log) {
  LineReader reader;
  ServerLogCounter server(out);
  // Number 0 is tried even when mis.log is missing, which leaves that case to how.open.
  // Passed-over numbers still advance the loop, so with first_server_log 2 a missing mis.1.log
  // ends it before mis.2.log.
  for (int32_t n = 0; n == 0 || PathExists(host_log_dir + ServerLogName(n)); ++n) {
    if (n >= first_server_log) CountServerLog(n, server, reader, out, how);
  }
  CountPollLog(reader, out, how);
}

}  // namespace hubtally
