/*
 * Wraps the POSIX calls for path checks and the working directory, turning failures into false, an
 * empty string, an error number or a thrown FileError.
 */
#include "base/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "base/run_error.h"

namespace hubtally {

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentDirectory() {
  std::vector<char> buf(PATH_MAX);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    // ERANGE means the buffer is too small, so it doubles and tries again.
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

int ChangeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0 ? 0 : errno; }

void EnterDirectory(const std::string& path) {
  if (int error = ChangeDirectory(path); error != 0) throw FileError(error, path);
}

}  // namespace hubtally
