#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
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

// The text of the symbolic link `path`, whose lstat() gave `size` bytes (0
// for links that do not say); false, with errno set, when it cannot be read.
bool ReadLink(const std::string& path, size_t size, std::string& text) {
  std::vector<char> buffer(size + 1 > 256 ? size + 1 : 256);
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buffer.size()) {
      text.assign(buffer.data(), static_cast<size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);  // the link grew since lstat(), or did not say
  }
}

// As many links as the kernel follows in one name before it gives up.
constexpr int kMostLinks = 40;

// The file a write of `path` replaces: `path` itself, or the end of the
// chain of symbolic links it starts, a relative link read from the link's
// own directory, as the kernel reads it. A name that does not exist (a
// dangling link's target) is where the new file goes. Returns 0, or ELOOP
// for a chain longer than the kernel follows, or the error of a link that
// cannot be read.
int FollowLinks(std::string& path) {
  for (int links = 0;; ++links) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    if (links == kMostLinks) return ELOOP;
    std::string target;
    if (!ReadLink(path, static_cast<size_t>(st.st_size), target)) return errno;
    size_t slash = path.rfind('/');
    if (target[0] != '/' && slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    path = std::move(target);
  }
}

}  // namespace

int WriteFileAtomically(const std::string& path, std::string_view contents, Existing existing) {
  // Through a symbolic link to its target (see the header).
  std::string target = path;
  if (existing == Existing::kReplace) {
    if (int error = FollowLinks(target); error != 0) return error;
  }
  // The temporary name: hidden, in the same directory, and never ending in
  // the target's suffix, so nothing that scans the directory takes it up.
  size_t slash = target.rfind('/');
  std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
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
      if (::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(),
                           RENAME_NOREPLACE) != 0) {
      error = errno;
      // A file system that cannot refuse in the rename itself: a hard link
      // refuses an existing name just as well.
      if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        error = ::link(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
      }
    }
  }
  if (error != 0 || existing == Existing::kKeep) ::unlink(temporary.c_str());
  return error;
}

}  // namespace hubtally
