// The writing side of a tally file: the file's bytes held in a shared memory
// mapping. A store changes a record by storing into the mapping, and the
// mapping is the file's own page cache, so the file holds every change the
// moment it is made, with no system call per change. The file grows by
// whole records; the blocks are reserved first (posix_fallocate), so a full
// disk ends the run at the growth, as a failed write would, rather than
// faulting at a later store. Failures end the run through the
// unexpected-error stop.
#pragma once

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
  // Bytes [at, at + length) of the file, which must lie within its size.
  std::span<uint8_t> Bytes(size_t at, size_t length) { return {base_ + at, length}; }
  size_t size() const { return size_; }

  void Close();
  const std::string& path() const { return path_; }

 private:
  void Map(size_t capacity);

  int fd_ = -1;
  std::string path_;
  uint8_t* base_ = nullptr;
  size_t size_ = 0;      // bytes in the file
  size_t capacity_ = 0;  // bytes mapped, at least size_
};

}  // namespace hubtally
