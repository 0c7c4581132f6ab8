#include "store/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "control/halt.h"

namespace hubtally {
namespace {

constexpr size_t kFirstCapacity = size_t{1} << 20;

}  // namespace

int MappedFile::Create(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return errno;
  path_ = path;
  size_ = 0;
  return 0;
}

void MappedFile::Map(size_t capacity) {
  if (base_) ::munmap(base_, capacity_);
  base_ = nullptr;
  // The mapping may reach past the end of the file; only bytes within the
  // file are ever touched.
  void* at = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (at == MAP_FAILED) ThrowIoError(errno, path_);
  base_ = static_cast<uint8_t*>(at);
  capacity_ = capacity;
}

void MappedFile::Grow(size_t size) {
  if (size <= size_) return;
  if (int error = ::posix_fallocate(fd_, 0, static_cast<off_t>(size)); error != 0) {
    ThrowIoError(error, path_);
  }
  size_ = size;
  if (size > capacity_) {
    size_t capacity = capacity_ ? capacity_ : kFirstCapacity;
    while (capacity < size) capacity *= 2;
    Map(capacity);
  }
}

void MappedFile::Close() {
  if (base_) ::munmap(base_, capacity_);
  base_ = nullptr;
  capacity_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace hubtally
