#include "base/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace hubtally {

int ReadWholeFile(const std::string& path, std::string& contents) {
  contents.clear();
  // O_NONBLOCK: a FIFO in the file's place gives no data instead of a wait
  // for a writer that never comes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  int error = 0;
  constexpr size_t kChunk = size_t{64} << 10;
  for (;;) {
    size_t used = contents.size();
    contents.resize(used + kChunk);
    ssize_t n = ::read(fd, contents.data() + used, kChunk);
    int read_error = n < 0 ? errno : 0;
    contents.resize(used + (n > 0 ? static_cast<size_t>(n) : 0));
    if (read_error == EINTR) continue;
    error = read_error;
    if (n <= 0) break;
  }
  ::close(fd);
  return error;
}

}  // namespace hubtally
