// A scratch run directory for the fuzz targets: made once per process under
// /dev/shm (or TMPDIR), emptied before every input, and the working
// directory while an input runs. Whatever a fuzzed run writes stays inside
// it: paths from fuzzed settings are vetted by SafeRelativePath first.
// Files are named relative to it, as the program names them: a fuzzed
// LogPath= can go nearly PATH_MAX deep, and the scratch directory's own
// name in front would carry such a name past the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hubtally::fuzz {

class Scratch {
 public:
  // The process's scratch directory, emptied, with an empty "logs/" in it
  // (where an orderly stop moves the activity log), made the working
  // directory.
  static Scratch& Fresh();

  const std::string& path() const { return path_; }

  // Writes `bytes` to `relative` (its parent directories made first).
  // Returns false when the file system refuses.
  bool Write(const std::string& relative, std::string_view bytes) const;
  // The bytes of `relative`; empty when it cannot be read.
  std::string Read(const std::string& relative) const;
  bool IsFile(const std::string& relative) const;

 private:
  Scratch();
  ~Scratch();
  void Empty() const;

  std::string path_;
};

// True when `path`, as the C library sees it (up to its first NUL byte),
// names a place inside the working directory: not absolute, no ".."
// component.
bool SafeRelativePath(std::string_view path);

// The input as text.
inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Ends the process with `what` on standard error when `ok` is false: a
// broken promise of the program, which libFuzzer then reports with the input.
void Require(bool ok, std::string_view what);

}  // namespace hubtally::fuzz
