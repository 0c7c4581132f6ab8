// The history commands, selected by a first argument "history":
//
//   hubtally history import [--replace]   records the L mode's day directories
//   hubtally history report [D<days>]     writes the trends report only
//   hubtally history show node ADDRESS [D<days>]
//   hubtally history show echo NAME [D<days>]
//                                         print one node's or one echo's days
//
// Like a normal run they take the run directory's lock, read qvx.ini and
// write the activity log; they end with exit status 0, or 1 when anything
// failed (for show: a name the history does not hold, or standard output
// that cannot be written). A command line they do not know gets the usage lines and exit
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
  enum class Command { kImport, kReport, kShowNode, kShowEcho } command = Command::kReport;
  bool replace = false;  // import: record days already recorded again
  int32_t days = 0;      // report and show: D<days>, 0 for the default window
  std::string name;      // show: the node or echo, as given
};

// How many days `history show` shows without D<days>, ending on the backup day.
inline constexpr int32_t kDefaultShowDays = 90;

// Reads the arguments after "history"; nothing when they are not a command.
std::optional<HistoryRequest> ReadHistoryCommandLine(const std::vector<std::string>& arguments);

void WriteHistoryUsage(std::ostream& out);

// Carries out the command in the run directory `run_dir` (the working
// directory), the import's reading on `workers`; show prints to `out`,
// standard output. Failures that still let it finish go to `problems`; one
// that ends it (History= unset) is thrown as RunError.
void RunHistoryCommand(const HistoryRequest& request, const Settings& settings,
                       const std::string& run_dir, const PageTexts& page, ActivityLog& log,
                       OutputProblems& problems, Executor& workers, std::ostream& out);

}  // namespace hubtally
