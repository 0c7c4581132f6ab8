#include "base/line_worker.h"

#include <cstring>
#include <system_error>
#include <utility>

namespace hubtally {
namespace {

// Each item of a batch: an 8-byte header, the line's length or kMarkHeader,
// then the line's bytes.
constexpr uint64_t kMarkHeader = ~uint64_t{0};

}  // namespace

bool SecondCoreAvailable() { return std::thread::hardware_concurrency() > 1; }

LineWorker::LineWorker(bool threaded, LineHandler on_line, MarkHandler on_mark)
    : on_line_(std::move(on_line)), on_mark_(std::move(on_mark)), threaded_(threaded) {
  if (!threaded_) return;
  filling_.reserve(kBatchBytes);
  try {
    thread_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    threaded_ = false;  // no thread to be had: the lines are handled here
  }
}

LineWorker::~LineWorker() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_one();
  thread_.join();
}

void LineWorker::Put(std::string_view line) {
  if (!threaded_) {
    on_line_(line);
    return;
  }
  Append(line.size(), line);
}

void LineWorker::Mark() {
  if (!threaded_) {
    on_mark_();
    return;
  }
  Append(kMarkHeader, {});
}

void LineWorker::Append(uint64_t header, std::string_view bytes) {
  const size_t at = filling_.size();
  filling_.resize(at + sizeof header + bytes.size());
  std::memcpy(filling_.data() + at, &header, sizeof header);
  if (!bytes.empty()) std::memcpy(filling_.data() + at + sizeof header, bytes.data(), bytes.size());
  if (filling_.size() >= kBatchBytes) Send();
}

void LineWorker::Send() {
  if (filling_.empty()) return;
  Batch next;
  {
    std::unique_lock lock(mutex_);
    room_ready_.wait(lock, [&] { return waiting_.size() < kWaitingBatches; });
    waiting_.push_back(std::move(filling_));
    if (!spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  work_ready_.notify_one();
  filling_ = std::move(next);
  filling_.clear();
  if (filling_.capacity() < kBatchBytes) filling_.reserve(kBatchBytes);
}

void LineWorker::Work() {
  for (;;) {
    Batch batch;
    bool failed;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] { return stopping_ || ending_ || !waiting_.empty(); });
      if (stopping_ || waiting_.empty()) return;
      batch = std::move(waiting_.front());
      waiting_.erase(waiting_.begin());
      failed = failure_ != nullptr;
    }
    room_ready_.notify_one();
    if (!failed) {
      try {
        Handle(batch);
      } catch (...) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
      }
    }
    batch.clear();
    if (batch.capacity() <= 2 * kBatchBytes) {  // a batch a very long line grew is let go
      std::lock_guard lock(mutex_);
      spare_.push_back(std::move(batch));
    }
  }
}

void LineWorker::Handle(const Batch& batch) {
  for (size_t at = 0; at < batch.size();) {
    uint64_t header;
    std::memcpy(&header, batch.data() + at, sizeof header);
    at += sizeof header;
    if (header == kMarkHeader) {
      on_mark_();
      continue;
    }
    on_line_(std::string_view(batch.data() + at, static_cast<size_t>(header)));
    at += static_cast<size_t>(header);
  }
}

void LineWorker::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!threaded_) return;
  Send();
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_ready_.notify_one();
  thread_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace hubtally
