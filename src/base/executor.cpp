/*
 * Runs each job at most once, though the queue, a Future and a thread may all hold it: the job's
 * atomic state decides who gets it. Workers and helping callers take jobs from the front of one
 * queue under mutex_ and run them after letting it go. A dropped job may stay queued until someone
 * takes it and TryRun turns it down.
 */
#include "base/executor.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace hubtally {

int CoresAvailable() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int cores = CPU_COUNT(&allowed);
    if (cores > 0) return cores;
  }
  // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace executor_internal {

bool Job::TryRun() {
  State waiting = State::kWaiting;
  if (!state_.compare_exchange_strong(waiting, State::kRunning, std::memory_order_acq_rel)) {
    return false;
  }
  Run();
  {
    // Stored under the lock so that a Wait between its check and its sleep cannot miss the notify.
    std::lock_guard lock(mutex_);
    state_.store(State::kEnded, std::memory_order_release);
  }
  ended_.notify_all();
  return true;
}

bool Job::Drop() {
  State waiting = State::kWaiting;
  return state_.compare_exchange_strong(waiting, State::kDropped, std::memory_order_acq_rel);
}

void Job::Wait() {
  std::unique_lock lock(mutex_);
  // Only kEnded ends this, so waiting on a dropped job would never return.
  ended_.wait(lock, [this] { return state_.load(std::memory_order_acquire) == State::kEnded; });
}

}  // namespace executor_internal

Executor::Executor(int threads) : threads_(std::max(1, threads)) {}

Executor::~Executor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  queued_.notify_all();
  // Joined without the lock, which a worker needs to see stopping_ and leave.
  for (std::thread& worker : workers_) worker.join();
  for (std::thread& thread : own_threads_) thread.join();
}

void Executor::Queue(std::shared_ptr<executor_internal::Job> job) {
  {
    std::lock_guard lock(mutex_);
    if (!started_) StartWorkers();
    if (workers_.empty()) return;  // every task runs on whoever asks for it
    waiting_.push_back(std::move(job));
  }
  queued_.notify_one();
}

void Executor::StartOnItsOwnThread(std::shared_ptr<executor_internal::Job> job) {
  if (threads_ == 1) return;  // it runs on whoever asks for it
  {
    std::lock_guard lock(mutex_);
    try {
      // Captures a copy, so job is still there for Queue when no thread can start.
      own_threads_.emplace_back([job] { job->TryRun(); });
      return;
    } catch (const std::system_error&) {
      // no thread to be had: the workers take it
    }
  }
  Queue(std::move(job));
}

void Executor::StartWorkers() {
  started_ = true;
  // Starts at 1 because the caller counts as a thread: threads_ of 4 gives 3 workers.
  for (int k = 1; k < threads_; ++k) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer workers
    }
  }
}

std::shared_ptr<executor_internal::Job> Executor::TakeWaiting() {
  if (waiting_.empty()) return nullptr;
  std::shared_ptr<executor_internal::Job> job = std::move(waiting_.front());
  waiting_.pop_front();
  return job;
}

void Executor::Work() {
  for (;;) {
    std::shared_ptr<executor_internal::Job> job;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = TakeWaiting();
    }
    job->TryRun();
  }
}

bool Executor::RunOneWaiting() {
  std::shared_ptr<executor_internal::Job> job;
  {
    std::lock_guard lock(mutex_);
    job = TakeWaiting();
  }
  if (!job) return false;
  // The answer is true even if the job had been dropped, so Get goes round again.
  job->TryRun();
  return true;
}

}  // namespace hubtally
