// The history commands, selected by a first argument "history":
//
//   hubtally history import [--replace]   records the L mode's day directories
//   hubtally history report [D<days>]     writes the trends report only
//
// Like a normal run they take the run directory's lock, read qvx.ini and
// write the activity log; they end with exit status 0, or 1 when anything
// failed. A command line they do not know gets the usage lines and exit
// status 2, before anything is read or written.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/output_problems.h"
#include "app/settings.h"
#include "base/activity_log.h"
#include "base/executor.h"
#include "report/page.h"

namespace hubtally {

inline constexpr const char* kHistoryCommandWord = "history";

struct HistoryRequest {
  enum class Command { kImport, kReport } command = Command::kReport;
  bool replace = false;  // import: record days already recorded again
  int32_t days = 0;      // report: D<days>, 0 for the default window
};

// Reads the arguments after "history"; nothing when they are not a command.
std::optional<HistoryRequest> ReadHistoryCommandLine(const std::vector<std::string>& arguments);

void WriteHistoryUsage(std::ostream& out);

// Carries out the command in the run directory `run_dir` (the working
// directory), the import's reading on `workers`. Failures that still let it
// finish go to `problems`; one that ends it (History= unset) is thrown as
// RunError.
void RunHistoryCommand(const HistoryRequest& request, const Settings& settings,
                       const std::string& run_dir, const PageTexts& page, ActivityLog& log,
                       OutputProblems& problems, Executor& workers);

}  // namespace hubtally
