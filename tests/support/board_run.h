// End-to-end helpers: run the real hubtally binary (as argv[0] "hubtally")
// in a run directory, and compare two run directories the way a sysop would
// diff them, with the activity-log time stamps and the footer's credit line
// masked.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace hubtally {

// The console's one line after a run that completed every task.
inline const std::string kRunCompleted =
    "QVX OrvaneBBS Multi Tool 2.0.0.0 Linux/64 completed all tasks\n";
// The activity log's line before each section, without its time stamp.
inline const std::string kSectionSeparator =
    " -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=- ";

struct RunResult {
  std::string console;  // standard output and standard error, in order
  int exit_status = -1;
  long peak_rss_kb = 0;  // the run's own largest resident set, in KiB
};

RunResult RunHubtally(const std::string& run_dir, const std::vector<std::string>& args);

// The same with standard output going to the file `standard_output` (say
// /dev/full); `console` then holds standard error alone.
RunResult RunHubtallyWithOutputTo(const std::string& run_dir, const std::vector<std::string>& args,
                                  const std::string& standard_output);

// Starts hubtally in `run_dir` with `args` and returns its pid without
// waiting (-1 when it cannot be started). Standard output and standard error
// go to the file `console` (created), or nowhere.
pid_t StartHubtally(const std::string& run_dir, const std::vector<std::string>& args,
                    const std::string& console = "/dev/null");

// Waits for a started run; its exit status, or 128 + the signal that ended it.
int WaitForRun(pid_t pid);

// The busy hub conformance board with every host log repeated `copies` times
// over, unpacked into `dir`: a board whose run takes a while.
void MakeBigBoard(const std::string& dir, int copies = 8);

// The activity log's lines, each without its 20-character time stamp.
std::vector<std::string> UnstampedLines(const std::string& log);

// The lines of a text (a last line without a line end counts).
std::vector<std::string> SplitLines(const std::string& text);

// Unpacks a tar file into `dir` (which must exist).
void Untar(const std::string& tar_file, const std::string& dir);

// Differences between the trees, one text per difference; empty when equal.
std::vector<std::string> CompareTrees(const std::string& expected_dir,
                                      const std::string& actual_dir);

// One file compared with the masks (exposed for the harness's own tests).
bool SameWithMasks(const std::string& relative_path, const std::string& expected,
                   const std::string& actual, std::string* why);

}  // namespace hubtally
