#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace hubtally {
namespace {

int ReadInto(int fd, std::string& contents, size_t most) {
  constexpr size_t kChunk = size_t{64} << 10;
  for (;;) {
    // One byte past `most` tells a file of exactly `most` bytes from a longer one.
    const size_t used = contents.size();
    const size_t want = std::min(kChunk, most + 1 - used);
    contents.resize(used + want);
    ssize_t n = ::read(fd, contents.data() + used, want);
    int read_error = n < 0 ? errno : 0;
    contents.resize(used + (n > 0 ? static_cast<size_t>(n) : 0));
    if (read_error == EINTR) continue;
    if (n <= 0) return read_error;
    if (contents.size() > most) {
      contents.resize(most);
      return EFBIG;
    }
  }
}

}  // namespace

int ReadWholeFile(const std::string& path, std::string& contents, size_t most) {
  contents.clear();
  // O_NONBLOCK: a FIFO in the file's place gives no data instead of a wait
  // for a writer that never comes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  int error = 0;
  try {
    // Room for the whole file at once: a file read whole is never copied
    // into a larger buffer as it comes (one byte more tells its end).
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      contents.reserve(std::min(static_cast<size_t>(st.st_size), most) + 1);
    }
    error = ReadInto(fd, contents, most);
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  ::close(fd);
  return error;
}

}  // namespace hubtally
