#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace hubtally {
namespace {

// The permissions a new file gets from open(): 0666 less the umask.
mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

int WriteFileAtomically(const std::string& path, std::string_view contents, Existing existing) {
  // The temporary name: hidden, in the same directory, and never ending in
  // the target's suffix, so nothing that scans the directory takes it up.
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = directory + "." + name + ".tmp-XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  temporary.assign(pattern.data());

  int error = WriteAll(fd, contents);
  if (error == 0 && ::fchmod(fd, NewFileMode()) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    if (existing == Existing::kReplace) {
      if (::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(),
                           RENAME_NOREPLACE) != 0) {
      error = errno;
      // A file system that cannot refuse in the rename itself: a hard link
      // refuses an existing name just as well.
      if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        error = ::link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
      }
    }
  }
  if (error != 0 || existing == Existing::kKeep) ::unlink(temporary.c_str());
  return error;
}

}  // namespace hubtally
