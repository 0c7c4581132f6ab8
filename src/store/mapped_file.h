// The writing side of a tally file: the file's bytes held in a shared memory
// mapping. A store changes a record by storing into the mapping, and the
// mapping is the file's own page cache, so the file holds every change the
// moment it is made, with no system call per change. The file grows by
// whole records; the blocks are reserved first (posix_fallocate), so a full
// disk ends the run at the growth, as a failed write would, rather than
// faulting at a later store.
//
// Another program may cut the file short while the run has it mapped; a
// store into the pages past the new end would then end the process with a
// bus error. Those pages are replaced by private memory as the fault comes
// (the store lands there, harmlessly), and the store reports the file error:
// the run ends through the unexpected-error stop, as for a failed write.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace hubtally {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() { Close(); }

  // Creates the file or empties an existing one. Returns 0 or the error number.
  int Create(const std::string& path);

  // Makes the file `size` bytes long (never shorter); new bytes are zero.
  void Grow(size_t size);
  // Stores `bytes` at `at`; the range must lie within the file's size.
  void Write(size_t at, std::span<const uint8_t> bytes);
  // Lets `write` store into the `n` bytes at `at` in place (a record changed
  // where it lies, without a copy); the range must lie within the file's size.
  template <class Writer>
  void WriteInPlace(size_t at, size_t n, Writer write) {
    write(std::span<uint8_t>(base_ + at, n));
    StopIfCutShort();
  }
  size_t size() const { return size_; }

  void Close();
  const std::string& path() const { return path_; }

 private:
  void Map(size_t capacity);
  void Unmap();
  // After a store: a file cut short under the run stops it. The flag is set
  // by the bus-error handler on this same thread, so the load needs no order.
  void StopIfCutShort() const {
    if (cut_short_ && cut_short_->load(std::memory_order_relaxed)) StopCutShort();
  }
  [[noreturn]] void StopCutShort() const;

  int fd_ = -1;
  std::string path_;
  uint8_t* base_ = nullptr;
  size_t size_ = 0;      // bytes in the file
  size_t capacity_ = 0;  // bytes mapped, at least size_
  int guard_ = -1;       // the mapping's slot among the guarded ones
  const std::atomic<bool>* cut_short_ = nullptr;  // that slot's mark, when guarded
};

}  // namespace hubtally
