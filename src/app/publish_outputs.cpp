#include "app/publish_outputs.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <optional>

#include "app/name_pages.h"
#include "base/atomic_file.h"
#include "base/executor.h"
#include "base/file_system.h"
#include "base/run_error.h"
#include "publish/metrics.h"
#include "publish/web_page.h"

namespace hubtally {
namespace {

// Writes what `make` returns as the file `path` of the settings, or reports
// what stopped it: "Could not write the web page www/index.html: File not
// found". Memory that runs out while the file is made stops the file, not
// the run.
template <class Make>
void WriteOutput(const std::string& what, const std::string& run_dir, const std::string& path,
                 Make make, OutputProblems& problems) {
  int error = 0;
  try {
    error = WriteFileAtomically(InRunDirectory(run_dir, path), make());
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  if (error == 0) return;
  const std::string text = "Could not write the " + what + " " + path + ": " + ErrorText(error);
  problems.Report(text, " ERROR: " + text);
}

// The file the page `path` is written to, beside which its node and echo
// pages go; nothing when the page's own write is to fail (its links cannot
// be followed, its directory is not there, its name is a directory's),
// which says why, once.
std::optional<std::string> PageFileForNamePages(const std::string& run_dir,
                                                const std::string& path) {
  std::string file = InRunDirectory(run_dir, path);
  if (FollowLinks(file) != 0 || DirectoryExists(file)) return std::nullopt;
  const size_t slash = file.rfind('/');
  if (!DirectoryExists(slash == std::string::npos ? "." : file.substr(0, slash + 1))) {
    return std::nullopt;
  }
  return file;
}

template <class Outcome>
auto ReportOf(const std::optional<Outcome>& outcome) -> decltype(&outcome->report) {
  return outcome ? &outcome->report : nullptr;
}

}  // namespace

std::string InRunDirectory(const std::string& run_dir, const std::string& path) {
  if (path.empty() || path.front() == '/' || run_dir.empty()) return path;
  return run_dir + "/" + path;
}

void PublishWebPage(const RunContext& run, const RunOutcome& outcome, const PageHistory* history,
                    const NeedsALook* look, const NameHistories* names, Executor& workers,
                    OutputProblems& problems) {
  const std::string& path = run.settings.web_page_path;
  if (path.empty()) return;
  std::optional<PageLinks> links;
  if (names != nullptr) {
    if (std::optional<std::string> page_file = PageFileForNamePages(run.run_dir, path)) {
      links = WriteNamePages({*page_file, run.run_dir}, run.page, *names, workers, problems);
    }
  }
  const WebPageInput input{run.page,
                           ReportOf(outcome.echo),
                           ReportOf(outcome.nodes),
                           ReportOf(outcome.mailers),
                           ReportOf(outcome.addresses),
                           history,
                           links ? &*links : nullptr,
                           look};
  WriteOutput(
      "web page", run.run_dir, path, [&input] { return WebPage(input); }, problems);
}

void PublishMetrics(const Settings& settings, const std::string& run_dir, const RunOutcome& outcome,
                    const RunEnding& ending, OutputProblems& problems) {
  const std::string& path = settings.metrics_path;
  if (path.empty()) return;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - ending.started;
  MetricsInput input{ReportOf(outcome.echo),
                     ReportOf(outcome.nodes),
                     ReportOf(outcome.mailers),
                     outcome.addresses ? &outcome.addresses->tallies : nullptr,
                     ending.success,
                     static_cast<int64_t>(std::time(nullptr)),
                     took.count(),
                     &settings.expected_links,
                     // The hours, as the history keeps them, come with it.
                     settings.history_path.empty() || !outcome.session_hours
                         ? nullptr
                         : &*outcome.session_hours,
                     ending.quiet_hours};
  WriteOutput(
      "metrics file", run_dir, path, [&input] { return MetricsText(input); }, problems);
}

}  // namespace hubtally
