// Lines handed from the thread that reads a log to a second thread, which
// handles them in the order they were given. The lines travel through a
// BytePipe (byte_pipe.h), so memory stays bounded and the reading thread
// waits when the worker falls behind. A mark, put between lines, reaches
// the worker at its place among them (the end of a log, say).
//
// Without a thread (one core, or asked so) every line and mark is handled at
// once, on the calling thread: the same calls in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <thread>

#include "base/byte_pipe.h"

namespace hubtally {

// The cores this process may run on: those its CPU affinity allows (a run
// started under taskset, or in a cpuset, gets fewer than the machine has),
// or the machine's when the affinity cannot be read.
int CoresAvailable();

// Whether a second core is there for a worker.
inline bool SecondCoreAvailable() { return CoresAvailable() > 1; }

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
  void Work();                         // the worker thread's loop
  bool Take(void* into, size_t size);  // exactly `size` bytes from the pipe, or the end

  LineHandler on_line_;
  MarkHandler on_mark_;
  bool threaded_;
  bool finished_ = false;

  BytePipe pipe_;               // each item: an 8-byte header, then the line's bytes
  std::exception_ptr failure_;  // the worker's, read once it ended
  std::thread thread_;
};

}  // namespace hubtally
