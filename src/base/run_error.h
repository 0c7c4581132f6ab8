// The one way a run ends early. A step that cannot go on throws RunError
// with the console lines to show and, when the activity log is to record it,
// the text of the error's section start; the program catches it once, at the
// top, and makes the orderly stop: the lines on standard error, the log's
// error section, the log moved to logs/, and its exit status (1, or 128 + the
// signal's number for a stop a signal asked for, base/stop_request.h).
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hubtally {

class RunError : public std::exception {
 public:
  explicit RunError(std::vector<std::string> console_lines, std::string log_text = {},
                    int exit_status = 1)
      : console_lines_(std::move(console_lines)),
        log_text_(std::move(log_text)),
        exit_status_(exit_status) {}

  // One entry a line, written to standard error.
  const std::vector<std::string>& console_lines() const { return console_lines_; }
  // The section-start text for the activity log, or empty for none.
  const std::string& log_text() const { return log_text_; }
  // The exit status the run ends with.
  int exit_status() const { return exit_status_; }
  const char* what() const noexcept override {
    return console_lines_.empty() ? "run error" : console_lines_.front().c_str();
  }

 private:
  std::vector<std::string> console_lines_;
  std::string log_text_;
  int exit_status_;
};

// The system's description of an error number, as a sysop reads it: a missing
// file reads "File not found", everything else as the C library words it.
std::string ErrorText(int error_number);

// The console line of every unexpected input/output error:
// "File handling error occurred. Details: " and what happened.
std::string FileHandlingErrorLine(std::string_view details);

// The stop for an unexpected input/output error on `path`: the error's line,
// then the path of the file it concerns.
RunError FileError(int error_number, const std::string& path);

}  // namespace hubtally
