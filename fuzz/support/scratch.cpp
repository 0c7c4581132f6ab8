/*
 * Keeps one directory per process that Fresh empties and enters before each input. Write, Read and
 * IsFile take names relative to the working directory, so they reach it only after Fresh. A failed
 * Require aborts.
 */
#include "support/scratch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace hubtally::fuzz {
namespace fs = std::filesystem;

Scratch& Scratch::Fresh() {
  static Scratch scratch;
  scratch.Empty();
  return scratch;
}

Scratch::Scratch() {
  std::string root = "/dev/shm";
  if (::access(root.c_str(), W_OK) != 0) root = fs::temp_directory_path().string();
  std::string pattern = root + "/hubtally-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
  Require(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch directory");
  path_ = pattern;
}

Scratch::~Scratch() {
  std::error_code ec;
  // Steps out of the directory before removing it; the error codes keep the destructor from
  // throwing.
  fs::current_path("/", ec);
  fs::remove_all(path_, ec);
}

void Scratch::Empty() const {
  // Entered again for every input, because the run before may have changed the working directory.
  Require(::chdir(path_.c_str()) == 0, "cannot enter the scratch directory");
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_, ec)) {
    fs::remove_all(entry.path(), ec);
  }
  fs::create_directory(path_ + "/logs", ec);
}

bool Scratch::Write(const std::string& relative, std::string_view bytes) const {
  fs::path p = relative;
  std::error_code ec;
  // A bare file name has no parent to make; errors here are ignored, as the open below decides.
  fs::create_directories(p.parent_path(), ec);
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  // write may take only part of the bytes, so the rest is offered again. Empty input skips the
  // loop and leaves an empty file, which counts as success.
  while (ok && !bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

std::string Scratch::Read(const std::string& relative) const {
  std::ifstream in(relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Scratch::IsFile(const std::string& relative) const {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a file is no file here.
  return fs::is_regular_file(fs::symlink_status(relative, ec));
}

bool SafeRelativePath(std::string_view path) {
  path = path.substr(0, path.find('\0'));
  if (!path.empty() && path.front() == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Only a whole component counts: "a/../b" is refused at its second one, while "a/..b" passes,
    // as does an empty path.
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void Require(bool ok, std::string_view what) {
  if (ok) return;
  std::error_code ec;
  std::fprintf(stderr, "hubtally fuzz check failed: %.*s\n(scratch directory left: %s)\n",
               static_cast<int>(what.size()), what.data(), fs::current_path(ec).string().c_str());
  std::abort();
}

}  // namespace hubtally::fuzz
