// Lines handed from the thread that reads a log to a second thread, which
// handles them in the order they were given. The reading thread copies each
// line into a batch of about 64 KB; a few full batches may wait, so memory
// stays bounded, and the reading thread waits when the worker falls behind.
// A mark, put between lines, reaches the worker at its place among them (the
// end of a log, say).
//
// Without a thread (one core, or asked so) every line and mark is handled at
// once, on the calling thread: the same calls in the same order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace hubtally {

// Whether this machine has a second core for a worker.
bool SecondCoreAvailable();

class LineWorker {
 public:
  using LineHandler = std::function<void(std::string_view line)>;
  using MarkHandler = std::function<void()>;

  LineWorker(bool threaded, LineHandler on_line, MarkHandler on_mark);
  LineWorker(const LineWorker&) = delete;
  LineWorker& operator=(const LineWorker&) = delete;
  // Stops the worker without waiting for what it has not handled yet.
  ~LineWorker();

  void Put(std::string_view line);
  void Mark();

  // Waits until everything put has been handled and ends the thread. An
  // exception a handler threw is thrown again here, once; lines put after it
  // were not handled. Nothing may be put afterwards.
  void Finish();

 private:
  using Batch = std::vector<char>;

  void Append(uint64_t header, std::string_view bytes);
  void Send();  // hands the batch being filled to the worker
  void Work();  // the worker thread's loop
  void Handle(const Batch& batch);

  static constexpr size_t kBatchBytes = size_t{64} << 10;
  static constexpr size_t kWaitingBatches = 4;

  LineHandler on_line_;
  MarkHandler on_mark_;
  bool threaded_;

  Batch filling_;  // the reading thread's own batch

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable work_ready_;  // a batch waits, or the end came
  std::condition_variable room_ready_;  // a batch was taken
  std::vector<Batch> waiting_;          // in order, oldest first
  std::vector<Batch> spare_;            // emptied batches, kept for reuse
  bool ending_ = false;                 // no more batches will come
  bool stopping_ = false;               // drop what waits and end at once
  std::exception_ptr failure_;          // the first exception of a handler

  std::thread thread_;
  bool finished_ = false;
};

}  // namespace hubtally
