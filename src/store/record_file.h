// The one fixed-record file type behind all four tally stores: a binary file
// of records of one size with no header, records numbered from 0. Every
// write goes to the file at once (pwrite), so the file on disk always holds
// what has been counted so far. Failures end the run through the
// unexpected-error stop.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hubtally {

class RecordFile {
 public:
  explicit RecordFile(size_t record_size) : record_size_(record_size) {}
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() { Close(); }

  // Creates the file or empties an existing one. Returns 0 or the error number.
  int Create(const std::string& path);
  // Opens an existing file for reading. Returns 0 or the error number.
  int OpenForReading(const std::string& path);

  void Write(int64_t k, std::span<const uint8_t> record);
  void Read(int64_t k, std::span<uint8_t> record);
  int64_t Count();  // whole records in the file
  void Close();

  size_t record_size() const { return record_size_; }
  const std::string& path() const { return path_; }

 private:
  int Open(const std::string& path, int flags);

  size_t record_size_;
  int fd_ = -1;
  std::string path_;
};

}  // namespace hubtally
