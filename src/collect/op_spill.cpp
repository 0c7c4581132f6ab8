/*
 * Queues counting operations as fixed-size records. Add appends to memory_, and once that reaches
 * its limit the whole buffer moves to the end of a temporary file. The file thus holds older
 * records than memory_, so Replay keeps the order by reading the file first.
 */
#include "collect/op_spill.h"

#include <cerrno>
#include <utility>

#include "control/halt.h"
#include "store/codec.h"

namespace hubtally {
namespace {

constexpr const char* kSpillName = "temporary file of the server log passes";

}  // namespace

// Leaving the other file_ null keeps two destructors from closing one stream.
OpSpill::OpSpill(OpSpill&& other) noexcept
    : memory_(std::move(other.memory_)),
      file_(std::exchange(other.file_, nullptr)),
      file_used_(other.file_used_) {}

OpSpill::~OpSpill() {
  if (file_) std::fclose(file_);
}

void OpSpill::Add(NodeCount op, std::string_view address, int32_t amount) {
  size_t at = memory_.size();
  memory_.resize(at + kOpSize);
  uint8_t* out = memory_.data() + at;
  out[0] = static_cast<uint8_t>(op);
  PutText(out + 1, address, kNodeNameWidth);
  PutInt32LE(out + 20, amount);
  // A record is 24 bytes, so the flush comes at 43,691 records (1,048,584 bytes) and writes whole
  // records.
  if (memory_.size() >= kMemoryLimit) FlushToFile();
}

// The address is a string_view that owns nothing, so a Replay callback that keeps it must copy the
// text.
SpilledOp OpSpill::Decode(const uint8_t* op) {
  return {static_cast<NodeCount>(op[0]), GetText(op + 1, kNodeNameWidth), GetInt32LE(op + 20)};
}

void OpSpill::FlushToFile() {
  if (!file_) {
    file_ = std::tmpfile();
    if (!file_) ThrowIoError(errno, kSpillName);
  }
  if (std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size()) {
    ThrowIoError(errno, kSpillName);
  }
  file_used_ = true;
  memory_.clear();
}

void OpSpill::ReplayFileChunks(void (*each)(const uint8_t*, void*), void* context) {
  if (!file_used_) return;
  // A stream last written to must be flushed or repositioned before it is read.
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    ThrowIoError(errno, kSpillName);
  }
  // Rounds down to 43,690 records (1,048,560 bytes), so no record straddles two reads.
  std::vector<uint8_t> chunk(kMemoryLimit / kOpSize * kOpSize);  // whole operations only
  size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0) {
    for (size_t at = 0; at + kOpSize <= n; at += kOpSize) each(chunk.data() + at, context);
  }
  if (std::ferror(file_)) ThrowIoError(EIO, kSpillName);
  // Closing deletes the temporary file; a later flush opens a new one.
  std::fclose(file_);
  file_ = nullptr;
  file_used_ = false;
}

}  // namespace hubtally
