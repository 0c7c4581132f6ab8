// Counts held back, in order: the server log is read once, but its instance
// passes must reach the tally file one after another, so the counts of the
// later passes wait here. A few of them stay in memory; the rest go to an
// anonymous temporary file, so memory stays bounded whatever the size of the
// log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "collect/node_counts.h"
#include "store/node_store.h"

namespace hubtally {

struct HeldCount {
  NodeCount what;
  std::string_view address;  // at most 15 characters
  int32_t amount;
};

class HeldCounts final : public NodeCounts {
 public:
  HeldCounts() = default;
  HeldCounts(const HeldCounts&) = delete;
  HeldCounts& operator=(const HeldCounts&) = delete;
  HeldCounts(HeldCounts&& other) noexcept;
  ~HeldCounts();

  // Whether no count is held; how many are.
  bool empty() const { return used_ == 0 && !file_used_; }
  uint64_t size() const { return (file_bytes_ + used_) / kCountSize; }

  void Add(std::string_view address, NodeCount what, int32_t amount) override;

  // Calls f(const HeldCount&) for every count in the order added, then
  // empties the store of held counts.
  template <class F>
  void Replay(F f) {
    ReplayFile([&](const uint8_t* count) { f(Decode(count)); });
    for (size_t at = 0; at < used_; at += kCountSize) f(Decode(memory_.get() + at));
    used_ = 0;
  }

  // Moves every count held here, in order, to the end of `to`, as they are
  // stored (no count is taken apart and put together again), and empties
  // this store of held counts.
  void MoveTo(HeldCounts& to);

 private:
  static constexpr size_t kCountSize = 24;  // kind, length, 15 address bytes, pad, amount
  // Counts held in memory before they go to the file: about 64 KB. A run
  // holds many of these at once (the fifteen passes of a server log, each
  // server log read ahead of the N mode's turn), and the file, in the page
  // cache, costs hardly more to write and read back than memory.
  static constexpr size_t kMemoryCounts = (size_t{64} << 10) / kCountSize;
  static constexpr size_t kMemoryBytes = kMemoryCounts * kCountSize;
  // The file is read back this much at a time: whole counts, and small
  // enough that the buffer comes from memory the process already touched
  // (a fresh megabyte each time cost a page fault per 4 KB read).
  static constexpr size_t kReplayChunkBytes = (size_t{60} << 10) / kCountSize * kCountSize;

  static HeldCount Decode(const uint8_t* count);
  void TakeMemory();
  void FlushToFile();
  // Appends `bytes` (whole counts) as they are.
  void AppendStored(const uint8_t* bytes, size_t size);
  template <class F>
  void ReplayFile(F f);
  // Calls each(chunk, size, context) for the file's counts, whole counts a
  // chunk, in order; then the file is gone.
  void ReplayFileChunks(void (*each)(const uint8_t*, size_t, void*), void* context);

  // Taken whole (kMemoryBytes) at the first count, not grown a step at a
  // time: no count is copied into a larger buffer as they come, and pages
  // the counts never reach are never touched. Never cleared first: a
  // count's bytes are written whole before they are read.
  std::unique_ptr<uint8_t[]> memory_;
  size_t used_ = 0;  // bytes of counts held in memory
  std::FILE* file_ = nullptr;
  bool file_used_ = false;
  uint64_t file_bytes_ = 0;  // bytes of counts in the file
};

template <class F>
void HeldCounts::ReplayFile(F f) {
  ReplayFileChunks(
      [](const uint8_t* chunk, size_t size, void* context) {
        for (size_t at = 0; at < size; at += kCountSize) (*static_cast<F*>(context))(chunk + at);
      },
      &f);
}

}  // namespace hubtally
