#include "base/executor.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace hubtally {
namespace {

// With one thread every task runs on the caller, when its result is asked
// for, in the order the results are asked for; with several, each task
// runs once and its result comes back whoever ran it.
TEST(ExecutorTest, EveryTaskRunsOnceAndOneThreadRunsThemInTheOrderAsked) {
  for (int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    Executor workers(threads);
    std::vector<std::thread::id> ran_on(20);
    std::vector<int> order;
    std::atomic<int> runs = 0;
    std::vector<Future<int>> results;
    for (int k = 0; k < 20; ++k) {
      results.push_back(workers.Submit([&, k] {
        ++runs;
        ran_on[k] = std::this_thread::get_id();
        if (threads == 1) order.push_back(k);
        return k * k;
      }));
    }
    for (int k = 19; k >= 0; --k) EXPECT_EQ(results[k].Get(), k * k);
    EXPECT_EQ(results[3].Get(), 9);  // asked again: the same result, not run again
    EXPECT_EQ(runs, 20);
    if (threads == 1) {
      std::vector<int> asked;
      for (int k = 19; k >= 0; --k) asked.push_back(k);
      EXPECT_EQ(order, asked);
      for (const std::thread::id& id : ran_on) EXPECT_EQ(id, std::this_thread::get_id());
    }
  }
}

// One thread is the caller's alone: a task waits, unstarted, until its
// result is asked for, then runs on the caller. With n threads, n - 1
// workers run tasks without being asked.
TEST(ExecutorTest, NThreadsAreTheCallerAndNMinusOneWorkers) {
  for (int threads : {0, 1, 2, 3}) {
    SCOPED_TRACE(threads);
    Executor workers(threads);
    EXPECT_EQ(workers.threads(), std::max(threads, 1));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started = 0;
    std::vector<Future<std::thread::id>> tasks;
    for (int k = 0; k < 4; ++k) {
      tasks.push_back(workers.Submit([&] {
        ++started;
        released.wait();
        return std::this_thread::get_id();
      }));
    }
    const int workers_expected = std::max(threads, 1) - 1;
    for (int wait = 0; wait < 2000 && started < workers_expected; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(started, workers_expected);
    release.set_value();
    for (auto& task : tasks) task.Get();
    if (threads <= 1) {
      EXPECT_EQ(tasks[0].Get(), std::this_thread::get_id());
    }
  }
}

// A task's exception comes back through its Future, at every asking, on
// one thread or several; the other tasks are not touched by it.
TEST(ExecutorTest, ATasksExceptionIsThrownWhereItsResultIsAskedFor) {
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    Executor workers(threads);
    Future<int> failing = workers.Submit([]() -> int { throw std::runtime_error("unreadable"); });
    Future<std::string> fine = workers.Submit([] { return std::string("read"); });
    EXPECT_THROW(failing.Get(), std::runtime_error);
    EXPECT_THROW(failing.Get(), std::runtime_error);
    EXPECT_EQ(fine.Get(), "read");
  }
}

// A Future that ends before its task started drops it; one that ends while
// its task runs waits for it, so the task may use what the Future's owner
// holds. Tasks may own what they are given (move-only).
TEST(ExecutorTest, AFutureNeverOutlivesItsTask) {
  Executor workers(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> started = false, ended = false;
  auto held = std::make_unique<int>(7);
  std::optional<Future<int>> running = workers.Submit([&, held = std::move(held)] {
    started = true;
    released.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ended = true;
    return *held;
  });
  std::atomic<bool> dropped_ran = false;
  std::optional<Future<int>> dropped = workers.Submit([&] {
    dropped_ran = true;
    return 0;
  });
  while (!started) std::this_thread::yield();
  dropped.reset();  // the only worker is busy: this one has not started
  release.set_value();
  running.reset();  // waits for the task
  EXPECT_TRUE(ended);
  // What a task holds goes as it ends, though its Future lives on.
  auto owned = std::make_shared<int>(3);
  std::weak_ptr<int> seen = owned;
  Future<int> holding = workers.Submit([owned = std::move(owned)] { return *owned; });
  EXPECT_EQ(holding.Get(), 3);
  EXPECT_TRUE(seen.expired());
  Future<int> after = workers.Submit([] { return 1; });
  EXPECT_EQ(after.Get(), 1);
  EXPECT_FALSE(dropped_ran);
}

// A caller whose task runs on a worker runs the tasks that wait meanwhile:
// here the running task waits for one behind it, which only the caller can
// run, the one worker being taken.
TEST(ExecutorTest, ACallerWaitingForATaskRunsTheTasksThatWait) {
  Executor workers(2);
  std::promise<void> second_ran;
  std::shared_future<void> second_done = second_ran.get_future().share();
  std::atomic<bool> started = false;
  Future<bool> first = workers.Submit([&] {
    started = true;
    return second_done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  });
  while (!started) std::this_thread::yield();
  std::thread::id second_thread;
  Future<int> second = workers.Submit([&] {
    second_thread = std::this_thread::get_id();
    second_ran.set_value();
    return 2;
  });
  EXPECT_TRUE(first.Get());
  EXPECT_EQ(second_thread, std::this_thread::get_id());
  EXPECT_EQ(second.Get(), 2);
}

// With nothing left to run, a caller waits for the task running elsewhere
// asleep, not spinning on the core the run needs.
TEST(ExecutorTest, ACallerWithNothingToRunWaitsAsleep) {
  Executor workers(2);
  std::atomic<bool> started = false;
  Future<int> slow = workers.Submit([&] {
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return 1;
  });
  while (!started) std::this_thread::yield();
  timespec before{}, after{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
  EXPECT_EQ(slow.Get(), 1);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
  const double cpu = (after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) / 1e9;
  EXPECT_LT(cpu, 0.1);
}

// A task that waits for the disk starts at once on a thread of its own,
// though every worker is taken and more tasks wait for them; with one
// thread it runs on the caller when its result is asked for.
TEST(ExecutorTest, ATaskOnItsOwnThreadStartsAtOnceBesideTheWorkers) {
  for (int threads : {2, 3}) {
    SCOPED_TRACE(threads);
    Executor workers(threads);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<Future<int>> busy;
    for (int k = 0; k < threads + 2; ++k) {
      busy.push_back(workers.Submit([&] {
        released.wait();
        return 0;
      }));
    }
    std::promise<std::thread::id> ran_on;
    Future<int> own = workers.SubmitOnItsOwnThread([&] {
      ran_on.set_value(std::this_thread::get_id());
      return 7;
    });
    std::future<std::thread::id> started = ran_on.get_future();
    const bool started_at_once =
        started.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Released before any result is asked for: a caller waiting for a task
    // runs the busy ones that wait.
    release.set_value();
    ASSERT_TRUE(started_at_once);
    EXPECT_NE(started.get(), std::this_thread::get_id());
    EXPECT_EQ(own.Get(), 7);
    for (Future<int>& f : busy) EXPECT_EQ(f.Get(), 0);
  }
  Executor one(1);
  std::thread::id ran_on;
  Future<int> own = one.SubmitOnItsOwnThread([&] {
    ran_on = std::this_thread::get_id();
    return 7;
  });
  EXPECT_EQ(ran_on, std::thread::id());  // not yet: nothing runs until asked
  EXPECT_EQ(own.Get(), 7);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// An executor that ends drops what no thread started and waits for its
// workers, without hanging.
TEST(ExecutorTest, EndsWithTasksNeverStarted) {
  std::atomic<int> ran = 0;
  std::vector<Future<int>> kept;
  {
    Executor workers(3);
    for (int k = 0; k < 50; ++k) {
      kept.push_back(workers.Submit([&] {
        ++ran;
        return 0;
      }));
    }
    kept.clear();
  }
  EXPECT_LE(ran, 50);
}

// A run pinned to fewer cores than the machine has (taskset, a cpuset)
// counts only those: here the test's own thread, pinned to one of its cores
// and then given them all back.
TEST(CoresAvailableTest, CountsTheCoresTheAffinityAllows) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(CoresAvailable(), CPU_COUNT(&all));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int pinned = CoresAvailable();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinned, 1);
  EXPECT_EQ(CoresAvailable(), CPU_COUNT(&all));
}

}  // namespace
}  // namespace hubtally
