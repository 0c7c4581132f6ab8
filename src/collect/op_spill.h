// Counting operations kept for later, in order: the server log is read once,
// but its instance passes must reach the tally file one after another, so
// the operations of the later passes wait here. A few of them stay in
// memory; the rest go to an anonymous temporary file, so memory stays
// bounded whatever the size of the log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "store/node_store.h"

namespace hubtally {

struct SpilledOp {
  NodeCount op;
  std::string_view address;  // at most 15 characters
  int32_t amount;
};

class OpSpill {
 public:
  OpSpill() = default;
  OpSpill(const OpSpill&) = delete;
  OpSpill& operator=(const OpSpill&) = delete;
  OpSpill(OpSpill&& other) noexcept;
  ~OpSpill();

  void Add(NodeCount op, std::string_view address, int32_t amount);

  // Calls f(const SpilledOp&) for every operation in the order added, then
  // empties the spill.
  template <class F>
  void Replay(F f) {
    ReplayFile([&](const uint8_t* op) { f(Decode(op)); });
    for (size_t at = 0; at < memory_.size(); at += kOpSize) f(Decode(memory_.data() + at));
    memory_.clear();
  }

 private:
  static constexpr size_t kOpSize = 24;  // kind, length, 15 address bytes, pad, amount
  static constexpr size_t kMemoryLimit = size_t{1} << 20;

  static SpilledOp Decode(const uint8_t* op);
  void FlushToFile();
  template <class F>
  void ReplayFile(F f);
  void ReplayFileChunks(void (*each)(const uint8_t*, void*), void* context);

  std::vector<uint8_t> memory_;
  std::FILE* file_ = nullptr;
  bool file_used_ = false;
};

template <class F>
void OpSpill::ReplayFile(F f) {
  ReplayFileChunks([](const uint8_t* op, void* context) { (*static_cast<F*>(context))(op); }, &f);
}

}  // namespace hubtally
