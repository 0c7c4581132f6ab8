// The reading side of a tally file: a binary file of records of one size
// with no header, records numbered from 0, read back whole for a report.
// Failures end the run through the unexpected-error stop.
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

  // Opens an existing file for reading. Returns 0 or the error number.
  int OpenForReading(const std::string& path);

  // Reads records k, k + 1, ... into `records` (a whole number of them).
  void Read(int64_t k, std::span<uint8_t> records);
  int64_t Count();  // whole records in the file
  void Close();

 private:
  size_t record_size_;
  int fd_ = -1;
  std::string path_;
};

}  // namespace hubtally
