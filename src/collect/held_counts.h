// Counts held back in the order they were made, until their mode's turn:
// one reading of a log makes the counts of every mode that reads it, and
// each mode writes its own into its store at its turn, in that order.
//
// Counts are records of a few bytes in chunks of 64 KB. A reading's chunks
// stay in memory up to a bound (kHeldMemory, for all the counts of the
// reading together); the chunks after it go to an anonymous temporary file
// of the reading, in $TMPDIR (/tmp when unset), so that memory stays bounded
// whatever the size of the log. The bound is the reading's own: which counts
// go to the file depends on the log alone, never on what else the run holds
// or on how many threads read.
//
// A node count:  kind (bits 0-2), 0x40 when an amount follows, 0x80 when a
//                size follows; the address's length (0..15); its bytes;
//                amount and size as int32 little-endian when not 0.
// An echo count: kind (bits 0-1), 0x80 when the network changed; the echo's
//                length (0..50); its bytes; then, when it changed, the
//                network's length (0..8) and bytes. A count without a network
//                has the one of the count before (empty before the first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/node_store.h"
#include "store/record_codec.h"

namespace hubtally {

// The chunks of one reading's counts kept in memory, at most.
inline constexpr size_t kHeldMemory = size_t{4} << 20;

// What one reading's counts share: the memory bound and the temporary file.
class HoldingSpace {
 public:
  static constexpr size_t kChunkBytes = size_t{64} << 10;

  // `memory`: the bytes of full chunks kept in memory (tests make it small).
  explicit HoldingSpace(size_t memory = kHeldMemory) : memory_(memory) {}
  HoldingSpace(const HoldingSpace&) = delete;
  HoldingSpace& operator=(const HoldingSpace&) = delete;
  ~HoldingSpace();

  // Whether one more full chunk stays in memory; it is counted if so.
  bool KeepsAnotherChunk();
  // Writes `size` bytes at the end of the file (made at the first); where
  // they start. A failure stops the reading (FileError).
  uint64_t Write(const uint8_t* bytes, size_t size);
  // Reads back `size` bytes written at `at`.
  void Read(uint64_t at, uint8_t* into, size_t size);

 private:
  size_t memory_;
  size_t kept_ = 0;  // bytes of chunks kept in memory
  int fd_ = -1;
  uint64_t file_bytes_ = 0;
};

// Records of at most kChunkBytes bytes each, in order.
class HeldRecords {
 public:
  explicit HeldRecords(std::shared_ptr<HoldingSpace> space) : space_(std::move(space)) {}
  HeldRecords(HeldRecords&&) noexcept = default;
  HeldRecords& operator=(HeldRecords&&) noexcept = default;

  // Room for one record of `size` bytes, to be written at once.
  uint8_t* Room(size_t size) {
    if (filling_ == nullptr || HoldingSpace::kChunkBytes - used_ < size) NextChunk();
    uint8_t* at = filling_.get() + used_;
    used_ += size;
    ++records_;
    return at;
  }
  uint64_t size() const { return records_; }

  // Calls each(bytes, size) for every chunk, in order, each holding whole
  // records; then holds nothing.
  template <class F>
  void Replay(F each);

 private:
  struct InFile {
    uint64_t at;
    size_t size;
  };
  void NextChunk();  // the chunk being filled put aside, a fresh one begun

  std::shared_ptr<HoldingSpace> space_;
  std::vector<std::unique_ptr<uint8_t[]>> kept_;  // full chunks in memory, the first ones
  std::vector<size_t> kept_sizes_;
  std::vector<InFile> in_file_;         // the full chunks after them
  std::unique_ptr<uint8_t[]> filling_;  // the last chunk
  size_t used_ = 0;
  uint64_t records_ = 0;
};

struct HeldNodeCount {
  NodeCount what;
  std::string_view address;  // at most 15 characters
  int32_t amount;
  int32_t size;
};

// Node counts, as NodeStore::Count takes them.
class HeldNodeCounts {
 public:
  explicit HeldNodeCounts(std::shared_ptr<HoldingSpace> space) : records_(std::move(space)) {}

  void Add(std::string_view address, NodeCount what, int32_t amount = 0, int32_t size = 0);
  uint64_t size() const { return records_.size(); }

  // Calls f(const HeldNodeCount&) for every count in order; then holds none.
  template <class F>
  void Replay(F f);

 private:
  HeldRecords records_;
};

enum class EchoCountKind : uint8_t { kImport, kExport, kDupe };

struct HeldEchoCount {
  EchoCountKind kind;
  std::string_view echo;     // at most 50 characters
  std::string_view network;  // at most 8
};

// Echo counts, as EchoStore takes them.
class HeldEchoCounts {
 public:
  explicit HeldEchoCounts(std::shared_ptr<HoldingSpace> space) : records_(std::move(space)) {}

  void Add(EchoCountKind kind, std::string_view echo, std::string_view network);
  uint64_t size() const { return records_.size(); }

  template <class F>
  void Replay(F f);

 private:
  HeldRecords records_;
  std::string network_;  // of the last count added
};

template <class F>
void HeldRecords::Replay(F each) {
  for (size_t k = 0; k < kept_.size(); ++k) {
    each(kept_[k].get(), kept_sizes_[k]);
    kept_[k].reset();
  }
  if (!in_file_.empty()) {
    auto chunk = std::make_unique_for_overwrite<uint8_t[]>(HoldingSpace::kChunkBytes);
    for (const InFile& part : in_file_) {
      space_->Read(part.at, chunk.get(), part.size);
      each(chunk.get(), part.size);
    }
  }
  if (filling_) each(filling_.get(), used_);
  *this = HeldRecords(std::move(space_));
}

template <class F>
void HeldNodeCounts::Replay(F f) {
  records_.Replay([&](const uint8_t* bytes, size_t size) {
    for (size_t at = 0; at < size;) {
      const uint8_t kind = bytes[at];
      const size_t length = bytes[at + 1];
      HeldNodeCount count{static_cast<NodeCount>(kind & 0x07),
                          {reinterpret_cast<const char*>(bytes + at + 2), length},
                          0,
                          0};
      at += 2 + length;
      if (kind & 0x40) {
        count.amount = GetInt32LE(bytes + at);
        at += 4;
      }
      if (kind & 0x80) {
        count.size = GetInt32LE(bytes + at);
        at += 4;
      }
      f(count);
    }
  });
}

template <class F>
void HeldEchoCounts::Replay(F f) {
  std::string_view network;
  std::string carried;  // the network named in an earlier chunk, whose bytes go
  records_.Replay([&](const uint8_t* bytes, size_t size) {
    for (size_t at = 0; at < size;) {
      const uint8_t kind = bytes[at];
      const size_t length = bytes[at + 1];
      HeldEchoCount count{static_cast<EchoCountKind>(kind & 0x03),
                          {reinterpret_cast<const char*>(bytes + at + 2), length},
                          {}};
      at += 2 + length;
      if (kind & 0x80) {
        network = {reinterpret_cast<const char*>(bytes + at + 1), bytes[at]};
        at += 1 + network.size();
      }
      count.network = network;
      f(count);
    }
    if (network.data() != carried.data()) {
      carried.assign(network);
      network = carried;
    }
  });
}

}  // namespace hubtally
