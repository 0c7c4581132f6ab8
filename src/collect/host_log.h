// Opening one of the host's logs for a collector.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/line_reader.h"
#include "base/run_error.h"

namespace hubtally {

// Opens `host_log_dir` + `name` (the directory is a plain prefix) into
// `reader`; when it cannot be opened, stops the run with the caller's console
// line and activity-log error text (none when empty).
inline void OpenHostLog(LineReader& reader, const std::string& host_log_dir, std::string_view name,
                        std::string console_line, std::string log_text) {
  if (reader.Open(host_log_dir + std::string(name)) != 0) {
    throw RunError({std::move(console_line)}, std::move(log_text));
  }
}

}  // namespace hubtally
