#include "collect/gathered_sessions.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/file_system.h"
#include "collect/node_collectors.h"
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

// One log's counts as they are read, then the whole log for whoever reads.
class GatheredSessions::LogsOut final : public SectionedNodeCounts {
 public:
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
  void EndLog() override { ended_ = std::move(current_); }

  // The log ended last, once.
  std::unique_ptr<Log> TakeEnded() { return std::move(ended_); }

 private:
  // Counts before any log starts (none, as the reading goes) make a log
  // without a name, which no N mode takes.
  Log& Current() {
    if (!current_) current_ = std::make_unique<Log>();
    return *current_;
  }

  std::unique_ptr<Log> current_;
  std::unique_ptr<Log> ended_;
};

// What the caller of NextLog reads rotated logs with, kept from log to log.
struct GatheredSessions::CallerReading {
  LogsOut out;
  LineReader reader;
  ServerLogCounter server{out};
};

GatheredSessions::GatheredSessions(const std::string& host_log_dir, ListReaders lists,
                                   bool caller_reads_too)
    : host_log_dir_(Anchored(host_log_dir)),
      lists_(lists),
      caller_reads_too_(caller_reads_too),
      names_(SessionLogNames(host_log_dir_)),
      server_logs_(names_.size() - 1),
      read_(names_.size()),
      slots_(names_.size(), Slot::kNotRead),
      first_for_caller_(server_logs_) {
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

SessionLogReading GatheredSessions::Reading() const {
  SessionLogReading how;
  how.open = [this](LineReader& reader, const std::string& name) {
    if (reader.Open(host_log_dir_ + name) != 0) throw ReadingStopped{};
  };
  return how;
}

void GatheredSessions::Read() {
  SessionLogReading how = Reading();
  how.lists = lists_;
  how.stop = &stop_;
  LogsOut out;
  LineReader reader;
  ServerLogCounter server(out);
  auto count_server_log = [&](size_t place) {
    CountServerLog(static_cast<int32_t>(place), server, reader, out, how);
    HandOn(place, out.TakeEnded());
  };
  try {
    // When the caller reads too, mis.log and mis.1.log, then the poll log
    // (the lists read them in this order), then the other server logs, as
    // long as the caller has not taken them. Otherwise in the N mode's
    // order, which hands the logs on in the order they are wanted.
    constexpr size_t kListedServerLogs = 2;
    const size_t before_poll_log = caller_reads_too_ ? kListedServerLogs : server_logs_;
    while (std::optional<size_t> place = TakeNextForThread(before_poll_log)) {
      count_server_log(*place);
    }
    CountPollLog(reader, out, how);
    HandOn(server_logs_, out.TakeEnded());
    while (std::optional<size_t> place = TakeNextForThread(server_logs_)) {
      count_server_log(*place);
    }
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

void GatheredSessions::HandOn(size_t place, std::unique_ptr<Log> log) {
  {
    std::lock_guard lock(mutex_);
    slots_[place] = log ? Slot::kRead : Slot::kFailed;
    read_[place] = std::move(log);
  }
  changed_.notify_all();
}

std::optional<size_t> GatheredSessions::TakeNextForThread(size_t below) {
  std::lock_guard lock(mutex_);
  if (next_for_thread_ >= std::min(below, first_for_caller_)) return std::nullopt;
  return next_for_thread_++;
}

bool GatheredSessions::CallerMayTake(size_t place) const {
  // mis.log and mis.1.log stay with the thread: the lists see them there.
  constexpr size_t kFirstForCaller = 2;
  return caller_reads_too_ && place >= std::max(next_for_thread_, kFirstForCaller) &&
         place < first_for_caller_;
}

std::optional<size_t> GatheredSessions::TakeLastUnstarted() {
  if (first_for_caller_ == 0 || !CallerMayTake(first_for_caller_ - 1)) return std::nullopt;
  return --first_for_caller_;
}

std::unique_ptr<GatheredSessions::Log> GatheredSessions::CountHere(size_t place) {
  if (!caller_) caller_ = std::make_unique<CallerReading>();
  try {
    CountServerLog(static_cast<int32_t>(place), caller_->server, caller_->reader, caller_->out,
                   Reading());
  } catch (...) {
    caller_.reset();  // whatever it held of the log is dropped
    return nullptr;   // the N mode reads this log and the rest itself
  }
  ++counted_by_caller_;
  return caller_->out.TakeEnded();
}

std::unique_ptr<GatheredSessions::Log> GatheredSessions::NextLog() {
  std::unique_lock lock(mutex_);
  while (next_to_hand_on_ < slots_.size()) {
    const size_t place = next_to_hand_on_;
    if (slots_[place] == Slot::kRead) {
      ++next_to_hand_on_;
      return std::move(read_[place]);
    }
    if (slots_[place] == Slot::kFailed) return nullptr;
    // The thread stopped short of it: it comes only if it is the caller's.
    if (ended_ && !CallerMayTake(place)) return nullptr;
    // Rather than wait, a rotated log no one has started is read here.
    if (std::optional<size_t> mine = TakeLastUnstarted()) {
      lock.unlock();
      std::unique_ptr<Log> log = CountHere(*mine);
      HandOn(*mine, std::move(log));
      lock.lock();
      continue;
    }
    changed_.wait(lock);
  }
  return nullptr;
}

void GatheredSessions::Finish() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace hubtally
