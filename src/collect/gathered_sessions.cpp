#include "collect/gathered_sessions.h"

#include <system_error>
#include <utility>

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

// The reading thread's counts: held log by log, each log handed on as soon
// as it was read to its end.
class GatheredSessions::LogsOut final : public SectionedNodeCounts {
 public:
  explicit LogsOut(GatheredSessions& gathered) : gathered_(gathered) {}

  void StartLog(std::string_view name, NewNodeText new_node_text) override {
    current_.reset();  // a log started and never ended (none, as the reading goes)
    Current().name = name;
    Current().held.StartLog(name, new_node_text);
  }
  void StartSection(std::string_view heading) override { Current().held.StartSection(heading); }
  void Add(std::string_view node, NodeCount what, int32_t amount) override {
    Current().held.Add(node, what, amount);
  }
  void AddHeld(HeldCounts& held) override { Current().held.AddHeld(held); }
  void EndLog() override {
    if (current_) gathered_.HandOn(std::move(current_));
  }

 private:
  // Counts before any log starts (none, as the reading goes) make a log
  // without a name, which no N mode takes.
  Log& Current() {
    if (!current_) current_ = std::make_unique<Log>();
    return *current_;
  }

  GatheredSessions& gathered_;
  std::unique_ptr<Log> current_;
};

GatheredSessions::GatheredSessions(const std::string& host_log_dir, ListReaders lists)
    : host_log_dir_(Anchored(host_log_dir)), lists_(lists) {
  try {
    thread_ = std::thread([this] { Read(); });
  } catch (const std::system_error&) {
    ended_ = true;  // no thread to be had: nothing is read, the N mode reads the logs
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
  LogsOut out(*this);
  try {
    CountSessionLogs(host_log_dir_, out, how);
  } catch (...) {
    // Whatever stopped it, the log being read is dropped: the N mode reads
    // it and the logs after it itself.
  }
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

void GatheredSessions::HandOn(std::unique_ptr<Log> log) {
  {
    std::lock_guard lock(mutex_);
    read_.push_back(std::move(log));
  }
  changed_.notify_all();
}

std::unique_ptr<GatheredSessions::Log> GatheredSessions::NextLog() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !read_.empty() || ended_; });
  if (read_.empty()) return nullptr;
  std::unique_ptr<Log> log = std::move(read_.front());
  read_.pop_front();
  return log;
}

void GatheredSessions::Finish() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace hubtally
