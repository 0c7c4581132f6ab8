// The outputs beyond the reports (the day history, the trends report, the
// web page, the metrics file, the packet) never stop a run: a failure is
// shown on the console and written to the activity log as an error, the rest
// of the run goes on (the L mode included), and the run then ends with exit
// status 1.
#pragma once

#include <string>

#include "base/activity_log.h"

namespace hubtally {

class OutputProblems {
 public:
  explicit OutputProblems(ActivityLog& log) : log_(log) {}

  // One failed output: `console_line` on standard error, `log_text` as an
  // error section of the activity log (" ERROR: ..." by convention).
  void Report(const std::string& console_line, const std::string& log_text);

  bool any() const { return any_; }

 private:
  ActivityLog& log_;
  bool any_ = false;
};

}  // namespace hubtally
