// The one way work runs on other cores. An executor has a number of threads
// that run tasks, the caller's own among them: with n threads, n - 1 workers
// take the tasks in the order they were handed in, and the caller runs
// whatever no worker has started when it asks for a result. With one thread
// every task runs on the caller, at the moment its result is asked for, so a
// run of one thread does its work in the order it takes the results.
//
// A task's result, or the exception that ended it, comes back through its
// Future. A Future never outlives its task: its end drops a task no thread
// has started and waits for one that is running, so whatever a task was
// given by reference may end right after the Future that holds it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace hubtally {

// The cores this process may run on: those its CPU affinity allows (a run
// started under taskset, or in a cpuset, gets fewer than the machine has),
// or the machine's when the affinity cannot be read.
int CoresAvailable();

class Executor;

namespace executor_internal {

// One task and where it stands. Exactly one thread moves it from waiting to
// running (TryRun); a waiting task can instead be dropped (Drop).
class Job {
 public:
  virtual ~Job() = default;

  // Runs the task on this thread unless another thread has taken it or it
  // was dropped. Whether this call ran it.
  bool TryRun();
  // Drops the task unless a thread has taken it. Whether it was dropped.
  bool Drop();
  // Waits until a thread that took the task has ended it.
  void Wait();
  bool ended() const { return state_.load(std::memory_order_acquire) == State::kEnded; }

 protected:
  virtual void Run() noexcept = 0;  // the task; what it returns or throws is kept

 private:
  enum class State { kWaiting, kRunning, kEnded, kDropped };
  std::atomic<State> state_{State::kWaiting};
  std::mutex mutex_;
  std::condition_variable ended_;
};

// A task's result, or the exception that ended it.
template <class R>
class ResultJob : public Job {
 public:
  // Once ended: the result, or the task's exception thrown.
  R& Result() {
    if (failure_) std::rethrow_exception(failure_);
    return *result_;
  }

 protected:
  template <class F>
  void Keep(F& task) noexcept {
    try {
      result_.emplace(task());
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

 private:
  std::optional<R> result_;
  std::exception_ptr failure_;
};

template <class R, class F>
class TaskJob final : public ResultJob<R> {
 public:
  explicit TaskJob(F task) : task_(std::move(task)) {}

 private:
  void Run() noexcept override {
    this->Keep(*task_);
    task_.reset();  // what the task held goes with it
  }

  std::optional<F> task_;
};

}  // namespace executor_internal

template <class R>
class Future {
 public:
  Future() = default;
  Future(Future&&) noexcept = default;
  Future& operator=(Future&& other) noexcept {
    Finish();
    job_ = std::move(other.job_);
    executor_ = other.executor_;
    return *this;
  }
  Future(const Future&) = delete;
  Future& operator=(const Future&) = delete;
  ~Future() { Finish(); }

  bool valid() const { return job_ != nullptr; }

  // The task's result, kept here until the Future ends; the exception that
  // ended the task is thrown instead, at every call. A task no thread has
  // started runs here and now; while another thread runs it, this one runs
  // the tasks that wait, then waits.
  R& Get();

 private:
  friend class Executor;
  Future(std::shared_ptr<executor_internal::ResultJob<R>> job, Executor* executor)
      : job_(std::move(job)), executor_(executor) {}

  // The task dropped, or waited for.
  void Finish() {
    if (job_ && !job_->Drop()) job_->Wait();
    job_.reset();
  }

  std::shared_ptr<executor_internal::ResultJob<R>> job_;
  Executor* executor_ = nullptr;
};

class Executor {
 public:
  // `threads` (at least 1) threads run the tasks, the caller's included.
  // The workers start with the first task; a worker the system refuses is
  // done without, its tasks then run on the caller.
  explicit Executor(int threads);
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;
  // Drops the tasks no thread has started, and waits for the workers.
  ~Executor();

  int threads() const { return threads_; }

  // Hands in `task`, a callable returning a value (it may be move-only);
  // the first handed in is the first a worker takes.
  template <class F>
  Future<std::invoke_result_t<F&>> Submit(F task) {
    using R = std::invoke_result_t<F&>;
    auto job = std::make_shared<executor_internal::TaskJob<R, F>>(std::move(task));
    Queue(job);
    return Future<R>(std::move(job), this);
  }

  // As Submit, for a task that waits for the disk rather than using a core
  // (a flush to the disk, say): it starts at once on a thread of its own
  // beside the workers, so that neither a worker nor a caller helping out
  // waits for the disk in its place. With one thread it runs on the
  // caller, at the moment its result is asked for.
  template <class F>
  Future<std::invoke_result_t<F&>> SubmitOnItsOwnThread(F task) {
    using R = std::invoke_result_t<F&>;
    auto job = std::make_shared<executor_internal::TaskJob<R, F>>(std::move(task));
    StartOnItsOwnThread(job);
    return Future<R>(std::move(job), this);
  }

  // Runs the first task that waits, on this thread. Whether there was one.
  bool RunOneWaiting();

 private:
  void Queue(std::shared_ptr<executor_internal::Job> job);
  // A thread the system refuses leaves the task to the workers.
  void StartOnItsOwnThread(std::shared_ptr<executor_internal::Job> job);
  void StartWorkers();  // under the lock
  void Work();          // a worker's loop
  // The first task that waits, taken off the queue; none when none waits.
  std::shared_ptr<executor_internal::Job> TakeWaiting();  // under the lock

  const int threads_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::shared_ptr<executor_internal::Job>> waiting_;
  bool stopping_ = false;
  bool started_ = false;
  std::vector<std::thread> workers_;
  std::vector<std::thread> own_threads_;  // of the tasks that wait for the disk
};

template <class R>
R& Future<R>::Get() {
  while (!job_->TryRun() && !job_->ended()) {
    if (!executor_->RunOneWaiting()) {
      job_->Wait();
      break;
    }
  }
  return job_->Result();
}

}  // namespace hubtally
