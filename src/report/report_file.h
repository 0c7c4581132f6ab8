// A report file written line by line through a buffer. The file is
// truncated and written in place (a sysop may have linked it elsewhere);
// a failure to create or write it ends the run through the
// unexpected-error stop.
#pragma once

#include <string>
#include <string_view>

namespace hubtally {

class ReportFile {
 public:
  explicit ReportFile(const std::string& path);  // creates or empties the file
  // A report kept in memory, for a file that is then written whole
  // (WriteFileAtomically); text() holds it.
  enum InMemory { kInMemory };
  explicit ReportFile(InMemory) : in_memory_(true) {}
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();

  void Line(std::string_view text);                    // the text and a line feed
  void Close();                                        // writes what is buffered
  const std::string& text() const { return buffer_; }  // in memory: the whole report

 private:
  void Flush();

  int fd_ = -1;
  std::string path_;
  std::string buffer_;
  bool in_memory_ = false;
};

}  // namespace hubtally
