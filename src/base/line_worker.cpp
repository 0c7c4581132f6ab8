/*
 * Frames lines and marks as length-prefixed items in a byte pipe and unpacks them on a worker
 * thread, which calls the handlers. Put() and Mark() write while Work() reads through Take();
 * without a thread they call the handlers directly. Finish() closes the pipe, joins, then passes
 * on a handler's exception.
 */
#include "base/line_worker.h"

#include <sched.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

namespace hubtally {
namespace {

// An item's header: the line's length, or this for a mark.
constexpr uint64_t kMarkHeader = ~uint64_t{0};

// The view points into `header`, which must outlive its use; native byte order will do, as both
// ends share one process.
std::string_view HeaderBytes(const uint64_t& header) {
  return {reinterpret_cast<const char*>(&header), sizeof header};
}

}  // namespace

int CoresAvailable() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int cores = CPU_COUNT(&allowed);
    if (cores > 0) return cores;
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

LineWorker::LineWorker(bool threaded, LineHandler on_line, MarkHandler on_mark)
    : on_line_(std::move(on_line)), on_mark_(std::move(on_mark)), threaded_(threaded) {
  if (!threaded_) return;
  try {
    thread_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    threaded_ = false;  // no thread to be had: the lines are handled here
  }
}

LineWorker::~LineWorker() {
  if (!thread_.joinable()) return;
  pipe_.Abandon();
  thread_.join();
}

void LineWorker::Put(std::string_view line) {
  if (!threaded_) {
    on_line_(line);
    return;
  }
  const uint64_t header = line.size();
  pipe_.Write(HeaderBytes(header));
  pipe_.Write(line);
}

void LineWorker::Mark() {
  if (!threaded_) {
    on_mark_();
    return;
  }
  pipe_.Write(HeaderBytes(kMarkHeader));
}

// One read may bring fewer bytes than asked, hence the loop; size 0, an empty line's, succeeds
// without reading.
bool LineWorker::Take(void* into, size_t size) {
  char* at = static_cast<char*>(into);
  while (size > 0) {
    size_t n = pipe_.Read(at, size);
    if (n == 0) return false;
    at += n;
    size -= n;
  }
  return true;
}

void LineWorker::Work() {
  try {
    std::string line;  // reused: a line costs no allocation once it fits
    uint64_t header;
    while (Take(&header, sizeof header)) {
      if (header == kMarkHeader) {
        on_mark_();
        continue;
      }
      line.resize(static_cast<size_t>(header));
      if (!Take(line.data(), line.size())) return;
      on_line_(line);
    }
  } catch (...) {
    // Stored before the thread ends: the join() in Finish() makes it visible there without a lock.
    failure_ = std::current_exception();
    pipe_.Abandon();  // the reading thread never waits for this one again
  }
}

void LineWorker::Finish() {
  if (finished_) return;
  // Set before the join and the rethrow, so a second call returns at once even if the first threw.
  finished_ = true;
  if (!thread_.joinable()) return;
  pipe_.Close(true);
  thread_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace hubtally
