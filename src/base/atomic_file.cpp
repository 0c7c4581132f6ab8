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

// The text of the symbolic link `path`; false, with errno set, when it
// cannot be read. The buffer grows until the text fits with room to spare,
// which is how readlink() says that nothing was cut off.
bool ReadLink(const std::string& path, std::string& text) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buffer.size()) {
      text.assign(buffer.data(), static_cast<size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// As many links as the kernel follows in one name before it gives up.
constexpr int kMostLinks = 40;

}  // namespace

// A name that does not exist (a dangling link's target) is where the new
// file goes.
int FollowLinks(std::string& path) {
  for (int links = 0;; ++links) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    if (links == kMostLinks) return ELOOP;
    std::string target;
    if (!ReadLink(path, target)) return errno;
    size_t slash = path.rfind('/');
    if (target[0] != '/' && slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    path = std::move(target);
  }
}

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
    } else {
      error = PlaceWithoutReplacing(temporary, target);
    }
  }
  // Once placed without replacing, the file may also be a hard link of the
  // temporary name, which then goes.
  if (error != 0 || existing == Existing::kKeep) ::unlink(temporary.c_str());
  return error;
}

namespace {

// The file kept beside a page, opened for writing over: one made afresh
// when there is none, or when what holds its name is no file of its own (a
// link, another kind of entry, a file with another name too).
int OpenKeptFileForWriting(const std::string& path) {
  for (int tries = 0; tries < 2; ++tries) {
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), tries == 0 ? flags : flags | O_EXCL, 0666);
    if (fd >= 0) {
      struct stat st;
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) return fd;
      ::close(fd);
    } else if (errno != ELOOP && errno != ENXIO) {  // a link; a pipe no one reads
      return -1;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Whether the file `path` holds exactly `contents`: read a part at a time,
// up to the first part that differs (a night's new page mostly differs in
// its first part already) and, when all are the same, to its end.
bool FileHolds(const std::string& path, std::string_view contents) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr size_t kPart = size_t{16} * 1024;
  std::vector<char> part(kPart);
  bool same = true;
  for (;;) {
    const ssize_t n = ::read(fd, part.data(), part.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) same = false;
    if (n <= 0) break;
    const std::string_view got(part.data(), static_cast<size_t>(n));
    if (!contents.starts_with(got)) {  // also a file grown since it was looked at
      same = false;
      break;
    }
    contents.remove_prefix(got.size());
  }
  ::close(fd);
  return same && contents.empty();
}

}  // namespace

std::string PreviousName(std::string_view name) {
  std::string previous = ".";
  previous.append(name);
  previous.append(".previous");
  return previous;
}

int ExchangeNames(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0 ? 0 : errno;
}

int WriteFileKeepingPrevious(const std::string& path, std::string_view contents,
                             RenameStep exchange) {
  std::string target = path;
  if (int error = FollowLinks(target); error != 0) return error;
  size_t slash = target.rfind('/');
  std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string kept = directory + PreviousName(name);
  // A directory at the name stays, as a rename over it would leave it.
  struct stat st;
  const bool there = ::lstat(target.c_str(), &st) == 0;
  if (there && S_ISDIR(st.st_mode)) return EISDIR;

  // The mode of a new file, once: the umask can only be read by setting it,
  // which other threads writing files at the same moment must not see.
  static const mode_t kMode = NewFileMode();
  if (there && S_ISREG(st.st_mode) && (st.st_mode & 07777) == kMode &&
      static_cast<size_t>(st.st_size) == contents.size() && FileHolds(target, contents)) {
    return 0;
  }
  int fd = OpenKeptFileForWriting(kept);
  if (fd < 0) return errno;
  int error = WriteAll(fd, contents);
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) error = errno;
  if (error == 0 && ::fstat(fd, &st) != 0) error = errno;
  if (error == 0 && (st.st_mode & 07777) != kMode && ::fchmod(fd, kMode) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    error = exchange(kept.c_str(), target.c_str());
    // No file yet at the name, or a file system that cannot swap names.
    if (error == ENOENT || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
      error = ::rename(kept.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
  }
  // What failed half-way holds nothing worth keeping.
  if (error != 0) ::unlink(kept.c_str());
  return error;
}

int RenameRefusingToReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int PlaceWithoutReplacing(const std::string& file, const std::string& name, RenameStep rename) {
  int error = rename(file.c_str(), name.c_str());
  // A file system that cannot refuse in the rename itself (EINVAL; ENOSYS
  // or EOPNOTSUPP from an older kernel): a hard link refuses an existing
  // name just as well.
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    error = ::link(file.c_str(), name.c_str()) == 0 ? 0 : errno;
  }
  return error;
}

}  // namespace hubtally
