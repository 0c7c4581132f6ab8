// The web page (WebPage=) and the metrics file (Metrics=), filled from what
// the run's data modes produced and each written whole or not at all
// (WriteFileAtomically), so a web server or node_exporter never reads half
// of one and a failed write leaves the previous file as it was. Each is off
// while its key is empty; a failure is one of the run's output problems.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/modes.h"
#include "app/output_problems.h"
#include "app/settings.h"
#include "base/executor.h"
#include "publish/page_history.h"
#include "report/needs_a_look.h"
#include "store/name_history.h"

namespace hubtally {

// A path of the settings as the program opens it: relative to the run
// directory unless absolute.
std::string InRunDirectory(const std::string& run_dir, const std::string& path);

// Writes the page of a normal run. `history` is the day history's part of
// the page, or null when no history is kept; `look` what needs a look on
// the backup day (the expected links, the quiet hours), or null; with
// `names` (the days of the history's nodes and echoes), their pages come
// first, beside the page, written on `workers`, and the page links them
// (app/name_pages.h).
void PublishWebPage(const RunContext& run, const RunOutcome& outcome, const PageHistory* history,
                    const NeedsALook* look, const NameHistories* names, Executor& workers,
                    OutputProblems& problems);

// How a run ended, for the metrics file.
struct RunEnding {
  bool success = false;  // it is to end with exit status 0
  std::chrono::steady_clock::time_point started;
  // How many hours of the backup day the quiet-hours rule names, when the
  // day history's trends report was made.
  std::optional<int32_t> quiet_hours;
};

// Writes the metrics file, the last thing a run does.
void PublishMetrics(const Settings& settings, const std::string& run_dir, const RunOutcome& outcome,
                    const RunEnding& ending, OutputProblems& problems);

}  // namespace hubtally
