/*
 * Passes bytes between one writing and one reading thread through a short queue of chunks. Write
 * gathers bytes in a chunk of its own and Send queues it under the lock; Read takes the front
 * chunk under the lock and copies from it without. Emptied chunks return to the writer through
 * spare_, so their memory is used again.
 */
#include "base/byte_pipe.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hubtally {

void BytePipe::Write(std::string_view bytes) {
  if (abandoned_) return;
  while (!bytes.empty()) {
    if (filling_.capacity() < kChunkBytes) filling_.reserve(kChunkBytes);
    size_t take = std::min(bytes.size(), kChunkBytes - std::min(filling_.size(), kChunkBytes));
    filling_.insert(filling_.end(), bytes.begin(), bytes.begin() + take);
    bytes.remove_prefix(take);
    if (filling_.size() >= kChunkBytes) Send();
  }
}

void BytePipe::Send() {
  if (filling_.empty()) return;
  {
    std::unique_lock lock(mutex_);
    room_ready_.wait(lock, [&] { return abandoned_ || waiting_.size() < kWaitingChunks; });
    // After Abandon the chunk isn't queued, and its bytes are dropped below.
    if (!abandoned_) waiting_.push_back(std::move(filling_));
    filling_ = std::vector<char>();
    if (!spare_.empty()) {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  bytes_ready_.notify_one();
  // A chunk from spare_ still holds bytes already read; clearing drops them but keeps the
  // capacity.
  filling_.clear();
}

void BytePipe::Close(bool whole) {
  // The partly filled chunk must be queued before closed_ is set, or Read could report the end
  // without it.
  Send();
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    whole_ = whole;
  }
  bytes_ready_.notify_one();
}

size_t BytePipe::Read(char* into, size_t size) {
  if (read_at_ == reading_.size()) {
    std::unique_lock lock(mutex_);
    bytes_ready_.wait(lock, [&] { return closed_ || abandoned_ || !waiting_.empty(); });
    // Chunks still waiting after Close are handed out first; closing ends the reading once the
    // queue is empty.
    if (abandoned_ || waiting_.empty()) return 0;
    if (reading_.capacity() > 0) spare_.push_back(std::move(reading_));
    reading_ = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    read_at_ = 0;
    lock.unlock();
    room_ready_.notify_one();
  }
  size_t n = std::min(size, reading_.size() - read_at_);
  std::memcpy(into, reading_.data() + read_at_, n);
  read_at_ += n;
  return n;
}

void BytePipe::Abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    waiting_.clear();
  }
  room_ready_.notify_all();
  bytes_ready_.notify_all();
}

}  // namespace hubtally
