// Test helpers: a scratch directory removed afterwards, a scoped change of
// the working directory, and small file verbs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hubtally {

// Owns a scratch directory with a unique name and deletes it with its contents at the end; a copy
// would delete it twice, so copying is barred.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "hubtally-test-XXXXXX").string();
    // mkdtemp writes the final name into the pattern, which must therefore be writable.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With the error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes with this statement, so the content is written out before a
    // reader opens the file.
    std::ofstream(p, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const { return ReadFile(path_ + "/" + name); }
  bool Exists(const std::string& name) const {
    // Links aren't followed, so a dangling one counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path_ + "/" + name));
  }

  static std::string ReadFile(const std::string& path) {
    // A file that can't be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// Declare it after the TempDir it enters, so that the old directory is restored before removal.
class DirectoryChange {
 public:
  explicit DirectoryChange(const std::string& to) : from_(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
  }
  ~DirectoryChange() { std::filesystem::current_path(from_); }

 private:
  std::filesystem::path from_;
};

}  // namespace hubtally
