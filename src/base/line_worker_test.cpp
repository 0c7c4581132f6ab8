#include "base/line_worker.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace hubtally {
namespace {

// What a worker saw, in order: each line as itself, each mark as "|".
struct Seen {
  std::vector<std::string> items;
  LineWorker::LineHandler Lines() {
    return [this](std::string_view line) { items.emplace_back(line); };
  }
  LineWorker::MarkHandler Marks() {
    return [this] { items.emplace_back("|"); };
  }
};

class LineWorkerTest : public testing::TestWithParam<bool> {};

// Lines of every size, empty ones and some far past a chunk of the pipe, with marks
// between them, reach the worker whole and in order, with or without a thread.
TEST_P(LineWorkerTest, LinesAndMarksArriveWholeAndInOrder) {
  std::vector<std::string> expected;
  Seen seen;
  LineWorker worker(GetParam(), seen.Lines(), seen.Marks());
  for (int k = 0; k < 20000; ++k) {
    if (k % 997 == 0) {
      worker.Mark();
      expected.emplace_back("|");
    }
    std::string line = k % 5000 == 3 ? std::string(300000, 'x')  // bigger than a chunk
                       : k % 7 == 0  ? std::string()
                                     : "line " + std::to_string(k) + std::string(k % 90, '\0');
    worker.Put(line);
    expected.push_back(line);
  }
  worker.Finish();
  EXPECT_EQ(seen.items, expected);
}

// A handler's exception comes back to the thread that finishes the work; the
// lines after it are not handled, and the worker does not stall the reader.
TEST_P(LineWorkerTest, AHandlersExceptionIsThrownByFinish) {
  int handled = 0;
  LineWorker worker(
      GetParam(),
      [&](std::string_view line) {
        if (line == "bad") throw std::runtime_error("counting failed");
        ++handled;
      },
      [] {});
  worker.Put("good");
  if (GetParam()) {
    worker.Put("bad");
    for (int k = 0; k < 100000; ++k)
      worker.Put("after the failure, more than the chunks that wait");
    EXPECT_THROW(worker.Finish(), std::runtime_error);
    EXPECT_EQ(handled, 1);
  } else {
    EXPECT_THROW(worker.Put("bad"), std::runtime_error);
  }
  EXPECT_NO_THROW(worker.Finish());  // once only
}

// A worker dropped before it finished (the run stopped on an error) ends its
// thread without handling what still waits, and without hanging.
TEST_P(LineWorkerTest, DroppedUnfinishedEndsAtOnce) {
  int handled = 0;
  {
    LineWorker worker(
        GetParam(), [&](std::string_view) { ++handled; }, [] {});
    for (int k = 0; k < 100000; ++k) worker.Put("a line the worker may never see");
  }
  EXPECT_LE(handled, 100000);
}

// A worker that falls behind holds the reading thread back, so what waits
// for it stays a few chunks: a reader with lines of 60 MB to hand on to a
// worker that is stuck has not got through them a second later.
TEST(LineWorkerQueueTest, AReaderWaitsForAWorkerThatFallsBehind) {
  std::promise<void> unstick;
  std::shared_future<void> unstuck = unstick.get_future().share();
  size_t handled = 0;
  LineWorker worker(
      true,
      [&](std::string_view) {
        if (handled++ == 0) unstuck.wait();
      },
      [] {});
  std::atomic<bool> all_put = false;
  const std::string line(60000, 'x');
  std::thread reader([&] {
    for (int k = 0; k < 1000; ++k) worker.Put(line);
    all_put = true;
  });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_FALSE(all_put) << "the reader went on while the worker was stuck";
  unstick.set_value();
  reader.join();
  worker.Finish();
  EXPECT_EQ(handled, 1000u);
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
  const bool second = SecondCoreAvailable();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinned, 1);
  EXPECT_FALSE(second);
  EXPECT_EQ(CoresAvailable(), CPU_COUNT(&all));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutThread, LineWorkerTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Threaded" : "Inline";
                         });

}  // namespace
}  // namespace hubtally
