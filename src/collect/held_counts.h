// Counts held back, in order: the server log is read once, but its instance
// passes must reach the tally file one after another, so the counts of the
// later passes wait here. A few of them stay in memory; the rest go to an
// anonymous temporary file, so memory stays bounded whatever the size of the
// log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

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

  // Whether no count is held.
  bool empty() const { return memory_.empty() && !file_used_; }

  void Add(std::string_view address, NodeCount what, int32_t amount) override;

  // Calls f(const HeldCount&) for every count in the order added, then
  // empties the store of held counts.
  template <class F>
  void Replay(F f) {
    ReplayFile([&](const uint8_t* count) { f(Decode(count)); });
    for (size_t at = 0; at < memory_.size(); at += kCountSize) f(Decode(memory_.data() + at));
    memory_.clear();
  }

 private:
  static constexpr size_t kCountSize = 24;  // kind, length, 15 address bytes, pad, amount
  static constexpr size_t kMemoryLimit = size_t{1} << 20;

  static HeldCount Decode(const uint8_t* count);
  void FlushToFile();
  template <class F>
  void ReplayFile(F f);
  void ReplayFileChunks(void (*each)(const uint8_t*, void*), void* context);

  std::vector<uint8_t> memory_;
  std::FILE* file_ = nullptr;
  bool file_used_ = false;
};

template <class F>
void HeldCounts::ReplayFile(F f) {
  ReplayFileChunks([](const uint8_t* count, void* context) { (*static_cast<F*>(context))(count); },
                   &f);
}

}  // namespace hubtally
