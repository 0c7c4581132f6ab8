// Opening one of the host's logs for a collector.
#pragma once

#include <string>
#include <string_view>

#include "collect/line_reader.h"
#include "control/halt.h"
#include "control/run.h"

namespace hubtally {

// Opens ORVANELOGS + `name` into `reader`; when it cannot be opened, stops
// the run with the collector's console line and activity-log error text.
inline void OpenHostLog(const Run& run, LineReader& reader, std::string_view name,
                        std::string console, std::string log_text) {
  if (reader.Open(run.ORVANELOGS + std::string(name)) != 0) {
    throw Halt{{std::move(console)}, std::move(log_text)};
  }
}

}  // namespace hubtally
