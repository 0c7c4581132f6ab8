#include "store/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "control/halt.h"

namespace hubtally {

int RecordFile::Open(const std::string& path, int flags) {
  Close();
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd_ < 0) return errno;
  path_ = path;
  return 0;
}

int RecordFile::Create(const std::string& path) { return Open(path, O_RDWR | O_CREAT | O_TRUNC); }

int RecordFile::OpenForReading(const std::string& path) { return Open(path, O_RDONLY); }

void RecordFile::Write(int64_t k, std::span<const uint8_t> record) {
  off_t at = static_cast<off_t>(k * static_cast<int64_t>(record_size_));
  size_t done = 0;
  while (done < record.size()) {
    ssize_t n =
        ::pwrite(fd_, record.data() + done, record.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowIoError(n < 0 ? errno : ENOSPC, path_);
    done += static_cast<size_t>(n);
  }
}

void RecordFile::Read(int64_t k, std::span<uint8_t> record) {
  off_t at = static_cast<off_t>(k * static_cast<int64_t>(record_size_));
  size_t done = 0;
  while (done < record.size()) {
    ssize_t n =
        ::pread(fd_, record.data() + done, record.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIoError(errno, path_);
    if (n == 0) ThrowIoError(EIO, path_);  // the record lies past the end
    done += static_cast<size_t>(n);
  }
}

int64_t RecordFile::Count() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowIoError(errno, path_);
  return st.st_size / static_cast<off_t>(record_size_);
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace hubtally
