/*
 * Packs node and echo counts into byte records and keeps them in memory or in a file until they
 * are replayed. Each Add gets space from Room, which calls NextChunk when the record does not fit;
 * NextChunk then asks the shared HoldingSpace whether the full chunk stays in memory or is written
 * out. The space never takes memory back into its budget, so once one chunk goes to the file, all
 * later ones do, and Replay can read the kept chunks first.
 */
#include "collect/held_counts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/run_error.h"
#include "store/echo_store.h"

namespace hubtally {
namespace {

constexpr const char* kHeldCountsName = "temporary file of the counts held for their mode's turn";

// A file of no name in $TMPDIR (/tmp when unset), gone with its last
// descriptor; or the error number.
int MakeAnonymousFile(int& fd) {
  const char* env = std::getenv("TMPDIR");
  const std::string dir = env != nullptr && *env != '\0' ? env : "/tmp";
  fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return 0;
  // Only errors that can mean O_TMPFILE is unsupported lead to the named file; others, such as a
  // missing directory, are returned.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string path = dir + "/hubtally-counts-XXXXXX";
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::unlink(path.c_str());
  return 0;
}

}  // namespace

HoldingSpace::~HoldingSpace() {
  if (fd_ >= 0) ::close(fd_);
}

bool HoldingSpace::KeepsAnotherChunk() {
  // With the default 4 MB, 64 full chunks stay and the 65th is refused; the chunk being filled is
  // not counted.
  if (kept_ + kChunkBytes > memory_) return false;
  kept_ += kChunkBytes;
  return true;
}

uint64_t HoldingSpace::Write(const uint8_t* bytes, size_t size) {
  if (fd_ < 0) {
    if (int error = MakeAnonymousFile(fd_); error != 0) throw FileError(error, kHeldCountsName);
  }
  const uint64_t at = file_bytes_;
  for (size_t done = 0; done < size;) {
    ssize_t n = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError(n < 0 ? errno : ENOSPC, kHeldCountsName);
    done += static_cast<size_t>(n);
  }
  file_bytes_ += size;
  return at;
}

void HoldingSpace::Read(uint64_t at, uint8_t* into, size_t size) {
  for (size_t done = 0; done < size;) {
    ssize_t n = ::pread(fd_, into + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes means the file ended before the chunk did, reported as EIO.
    if (n <= 0) throw FileError(n < 0 ? errno : EIO, kHeldCountsName);
    done += static_cast<size_t>(n);
  }
}

void HeldRecords::NextChunk() {
  auto fresh = [] { return std::make_unique_for_overwrite<uint8_t[]>(HoldingSpace::kChunkBytes); };
  if (!filling_) {
    filling_ = fresh();
  } else if (space_->KeepsAnotherChunk()) {
    // Whatever memory runs out for, the full chunk stays held.
    std::unique_ptr<uint8_t[]> next = fresh();
    // Reserving first means the last push_back cannot throw, so kept_ and kept_sizes_ stay the
    // same length.
    kept_.reserve(kept_.size() + 1);
    kept_sizes_.push_back(used_);
    kept_.push_back(std::exchange(filling_, std::move(next)));
  } else {
    in_file_.push_back({space_->Write(filling_.get(), used_), used_});
  }
  used_ = 0;
}

void HeldNodeCounts::Add(std::string_view address, NodeCount what, int32_t amount, int32_t size) {
  address = address.substr(0, kNodeNameWidth);
  // A 7-character address with amount 3 and size 0 takes 2 + 7 + 4 = 13 bytes.
  const size_t bytes = 2 + address.size() + (amount != 0 ? 4 : 0) + (size != 0 ? 4 : 0);
  uint8_t* out = records_.Room(bytes);
  out[0] = static_cast<uint8_t>(static_cast<uint8_t>(what) | (amount != 0 ? 0x40 : 0) |
                                (size != 0 ? 0x80 : 0));
  out[1] = static_cast<uint8_t>(address.size());
  if (!address.empty()) std::memcpy(out + 2, address.data(), address.size());
  out += 2 + address.size();
  if (amount != 0) {
    PutInt32LE(out, amount);
    out += 4;
  }
  if (size != 0) PutInt32LE(out, size);
}

void HeldEchoCounts::Add(EchoCountKind kind, std::string_view echo, std::string_view network) {
  echo = echo.substr(0, kEchoNameWidth);
  network = network.substr(0, kNetworkNameWidth);
  // Compared after the cut, so an overlong network is not written again for each count.
  const bool changed = network != network_;
  const size_t bytes = 2 + echo.size() + (changed ? 1 + network.size() : 0);
  uint8_t* out = records_.Room(bytes);
  out[0] = static_cast<uint8_t>(static_cast<uint8_t>(kind) | (changed ? 0x80 : 0));
  out[1] = static_cast<uint8_t>(echo.size());
  if (!echo.empty()) std::memcpy(out + 2, echo.data(), echo.size());
  if (!changed) return;
  out += 2 + echo.size();
  out[0] = static_cast<uint8_t>(network.size());
  if (!network.empty()) std::memcpy(out + 1, network.data(), network.size());
  // Set only once Room has succeeded, so network_ matches what the records hold.
  network_.assign(network);
}

}  // namespace hubtally
