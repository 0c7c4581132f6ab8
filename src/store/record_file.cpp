/*
 * Reads fixed-size records by number through one descriptor; OpenForReading must succeed before
 * Read or Count, and returns its error where they throw.
 */
#include "store/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_error.h"

namespace hubtally {

int RecordFile::OpenForReading(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errno;
  path_ = path;
  return 0;
}

void RecordFile::Read(int64_t k, std::span<uint8_t> records) {
  off_t at = static_cast<off_t>(k * static_cast<int64_t>(record_size_));
  size_t done = 0;
  while (done < records.size()) {
    // pread may return fewer bytes than asked, so each pass resumes at `done`.
    ssize_t n =
        ::pread(fd_, records.data() + done, records.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(errno, path_);
    if (n == 0) throw FileError(EIO, path_);  // the record lies past the end
    done += static_cast<size_t>(n);
  }
}

int64_t RecordFile::Count() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw FileError(errno, path_);
  // Division drops a partial last record: 50 bytes of 16-byte records give 3.
  return st.st_size / static_cast<off_t>(record_size_);
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a repeated Close, such as the destructor's, do nothing.
  fd_ = -1;
}

}  // namespace hubtally
