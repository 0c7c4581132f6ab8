#include "collect/gathered_sessions.h"

#include <system_error>

#include "base/file_system.h"
#include "collect/node_session_logs.h"

namespace hubtally {
namespace {

// `dir` as it resolves from the current directory now, so that a later
// change of directory does not move it.
std::string Anchored(const std::string& dir) {
  if (!dir.empty() && dir.front() == '/') return dir;
  const std::string here = CurrentDirectory();
  return here.empty() ? dir : here + "/" + dir;
}

}  // namespace

GatheredSessions::GatheredSessions(const std::string& host_log_dir, ListReaders lists)
    : host_log_dir_(Anchored(host_log_dir)), lists_(lists) {
  try {
    thread_ = std::thread([this] { Read(); });
  } catch (const std::system_error&) {
    // No thread to be had: nothing is gathered, the N mode reads the logs.
  }
}

GatheredSessions::~GatheredSessions() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void GatheredSessions::Read() {
  SessionLogReading how;
  how.open = [this](LineReader& reader, const std::string& name) {
    if (reader.Open(host_log_dir_ + name) != 0) throw ReadingStopped{};
  };
  how.lists = lists_;
  how.stop = &stop_;
  try {
    CountSessionLogs(host_log_dir_, held_, how);
    logs_ = held_.LogNames();
  } catch (...) {
    // Whatever stopped it, the N mode reads the logs itself.
  }
}

const std::vector<std::string>& GatheredSessions::Finish() {
  if (!finished_) {
    finished_ = true;
    if (thread_.joinable()) thread_.join();
  }
  return logs_;
}

}  // namespace hubtally
