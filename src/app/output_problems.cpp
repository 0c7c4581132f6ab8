/*
 * Sends one failure to the console, then the log.
 */
#include "app/output_problems.h"

#include <iostream>

namespace hubtally {

void OutputProblems::Report(const std::string& console_line, const std::string& log_text) {
  std::cerr << console_line << std::endl;
  log_.SectionStart(log_text);
  // Nothing resets this, so one failure marks the whole run.
  any_ = true;
}

}  // namespace hubtally
