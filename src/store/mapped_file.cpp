#include "store/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "base/run_error.h"

namespace hubtally {
namespace {

constexpr size_t kFirstCapacity = size_t{1} << 20;

// The mappings a bus error may hit. The signal handler reads them, so they
// are plain atomics in a fixed table: a run maps one tally file at a time,
// tests a few.
struct GuardedMapping {
  std::atomic<uint8_t*> base{nullptr};
  std::atomic<size_t> length{0};
  std::atomic<bool> cut_short{false};
};
constexpr int kGuardedMappings = 16;
GuardedMapping guarded[kGuardedMappings];

// A store into a guarded mapping past the end of its file: the whole mapping
// becomes private zero memory, so the store and every later one complete,
// and the mapping is marked; the store that follows reports it. A bus error
// anywhere else is what it always was.
void OnBusError(int signal, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (GuardedMapping& g : guarded) {
    uint8_t* const base = g.base.load();
    const size_t length = g.length.load();
    const auto start = reinterpret_cast<uintptr_t>(base);
    if (base == nullptr || address < start || address - start >= length) continue;
    void* at = ::mmap(base, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                      -1, 0);
    if (at != MAP_FAILED) {
      g.cut_short.store(true);
      return;
    }
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void InstallBusErrorHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
  });
}

int Guard(uint8_t* base, size_t length) {
  InstallBusErrorHandler();
  for (int slot = 0; slot < kGuardedMappings; ++slot) {
    uint8_t* free_slot = nullptr;
    if (guarded[slot].base.compare_exchange_strong(free_slot, base)) {
      guarded[slot].cut_short.store(false);
      guarded[slot].length.store(length);
      return slot;
    }
  }
  return -1;  // more mappings than slots: unguarded, as before
}

void Unguard(int slot) {
  if (slot < 0) return;
  guarded[slot].length.store(0);
  guarded[slot].base.store(nullptr);
}

const std::atomic<bool>* CutShortMark(int slot) {
  return slot >= 0 ? &guarded[slot].cut_short : nullptr;
}

}  // namespace

int MappedFile::Create(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return errno;
  path_ = path;
  size_ = 0;
  return 0;
}

void MappedFile::Unmap() {
  if (!base_) return;
  Unguard(guard_);
  guard_ = -1;
  cut_short_ = nullptr;
  ::munmap(base_, capacity_);
  base_ = nullptr;
  capacity_ = 0;
}

void MappedFile::Map(size_t capacity) {
  Unmap();
  // The mapping may reach past the end of the file; only bytes within the
  // file are ever touched.
  void* at = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (at == MAP_FAILED) throw FileError(errno, path_);
  base_ = static_cast<uint8_t*>(at);
  capacity_ = capacity;
  guard_ = Guard(base_, capacity_);
  cut_short_ = CutShortMark(guard_);
}

void MappedFile::Grow(size_t size) {
  if (size <= size_) return;
  // Only the new bytes: the ones before were reserved when they came. Asking
  // for the whole file again made each growth walk all its blocks, so a list
  // of 100,000 names took seconds of system time in its growths alone.
  if (int error =
          ::posix_fallocate(fd_, static_cast<off_t>(size_), static_cast<off_t>(size - size_));
      error != 0) {
    throw FileError(error, path_);
  }
  size_ = size;
  if (size > capacity_) {
    size_t capacity = capacity_ ? capacity_ : kFirstCapacity;
    while (capacity < size) capacity *= 2;
    Map(capacity);
  }
}

void MappedFile::Write(size_t at, std::span<const uint8_t> bytes) {
  std::memcpy(base_ + at, bytes.data(), bytes.size());
  StopIfCutShort();
}

void MappedFile::StopCutShort() const {
  throw RunError({FileHandlingErrorLine("File cut short by another program"), path_});
}

void MappedFile::Close() {
  Unmap();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace hubtally
