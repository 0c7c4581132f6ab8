#include "base/stop_request.h"

#include <atomic>
#include <string>

namespace hubtally {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by a signal handler, read by every thread: it must be a plain
// atomic store and load, never a lock.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> requested_stop{0};

void OnStopSignal(int signal) { RequestStop(signal); }

std::string StopText(int signal) {
  const char* name = signal == SIGTERM  ? "SIGTERM"
                     : signal == SIGINT ? "SIGINT"
                     : signal == SIGHUP ? "SIGHUP"
                                        : nullptr;
  std::string text = "Stopped by ";
  text += name ? name : "a signal";
  text += " (signal " + std::to_string(signal) + ")";
  return text;
}

}  // namespace

StopRequest::StopRequest(int signal)
    : RunError({StopText(signal)}, " ERROR: " + StopText(signal), 128 + signal), signal_(signal) {}

StopSignals::StopSignals() {
  ForgetStopRequest();
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  // Reads, writes and waits go on after the handler: the run notices the
  // request at its own next look, not in the middle of a system call.
  stop.sa_flags = SA_RESTART;
  for (size_t k = 0; k < std::size(kStopSignals); ++k) {
    if (::sigaction(kStopSignals[k], nullptr, &before_[k]) != 0) continue;
    if (before_[k].sa_handler == SIG_IGN) continue;
    taken_[k] = ::sigaction(kStopSignals[k], &stop, nullptr) == 0;
  }
}

StopSignals::~StopSignals() {
  for (size_t k = 0; k < std::size(kStopSignals); ++k) {
    if (taken_[k]) ::sigaction(kStopSignals[k], &before_[k], nullptr);
  }
}

int RequestedStop() { return requested_stop.load(std::memory_order_relaxed); }

void RequestStop(int signal) {
  int none = 0;
  requested_stop.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

void StopIfRequested() {
  if (int signal = RequestedStop(); signal != 0) throw StopRequest(signal);
}

void ForgetStopRequest() { requested_stop.store(0, std::memory_order_relaxed); }

}  // namespace hubtally
