#include "collect/held_counts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/run_error.h"
#include "store/record_codec.h"

namespace hubtally {
namespace {

constexpr const char* kHeldCountsName = "temporary file of the counts held for a later pass";

}  // namespace

HeldCounts::HeldCounts(HeldCounts&& other) noexcept
    : memory_(std::move(other.memory_)),
      used_(std::exchange(other.used_, 0)),
      file_(std::exchange(other.file_, nullptr)),
      file_used_(std::exchange(other.file_used_, false)),
      file_bytes_(std::exchange(other.file_bytes_, 0)) {}

HeldCounts::~HeldCounts() {
  if (file_) std::fclose(file_);
}

void HeldCounts::Add(std::string_view address, NodeCount what, int32_t amount) {
  if (!memory_) TakeMemory();
  uint8_t* out = memory_.get() + used_;
  used_ += kCountSize;
  out[0] = static_cast<uint8_t>(what);
  PutText(out + 1, address, kNodeNameWidth);
  PutInt32LE(out + 20, amount);
  if (used_ == kMemoryBytes) FlushToFile();
}

void HeldCounts::TakeMemory() { memory_ = std::make_unique_for_overwrite<uint8_t[]>(kMemoryBytes); }

HeldCount HeldCounts::Decode(const uint8_t* count) {
  return {static_cast<NodeCount>(count[0]), GetText(count + 1, kNodeNameWidth),
          GetInt32LE(count + 20)};
}

void HeldCounts::FlushToFile() {
  if (!file_) {
    file_ = std::tmpfile();
    if (!file_) throw FileError(errno, kHeldCountsName);
  }
  if (std::fwrite(memory_.get(), 1, used_, file_) != used_) {
    throw FileError(errno, kHeldCountsName);
  }
  file_used_ = true;
  file_bytes_ += used_;
  used_ = 0;
}

void HeldCounts::AppendStored(const uint8_t* bytes, size_t size) {
  while (size > 0) {
    if (!memory_) TakeMemory();
    const size_t take = std::min(kMemoryBytes - used_, size);
    std::memcpy(memory_.get() + used_, bytes, take);
    used_ += take;
    bytes += take;
    size -= take;
    if (used_ == kMemoryBytes) FlushToFile();
  }
}

void HeldCounts::MoveTo(HeldCounts& to) {
  ReplayFileChunks(
      [](const uint8_t* chunk, size_t size, void* context) {
        static_cast<HeldCounts*>(context)->AppendStored(chunk, size);
      },
      &to);
  to.AppendStored(memory_.get(), used_);
  used_ = 0;
}

void HeldCounts::ReplayFileChunks(void (*each)(const uint8_t*, size_t, void*), void* context) {
  if (!file_used_) return;
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    throw FileError(errno, kHeldCountsName);
  }
  auto chunk = std::make_unique_for_overwrite<uint8_t[]>(kReplayChunkBytes);
  size_t n;
  while ((n = std::fread(chunk.get(), 1, kReplayChunkBytes, file_)) > 0) {
    each(chunk.get(), n - n % kCountSize, context);
  }
  if (std::ferror(file_)) throw FileError(EIO, kHeldCountsName);
  std::fclose(file_);
  file_ = nullptr;
  file_used_ = false;
  file_bytes_ = 0;
}

}  // namespace hubtally
