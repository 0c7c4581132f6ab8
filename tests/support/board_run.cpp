/*
 * Runs the real binary in a given directory and compares what it leaves there with kept results.
 * RunHubtally waits for the end and returns console, exit status and peak memory, while
 * StartHubtally returns at once with a pid, so that a test can signal the run and reap it later,
 * for example through WaitForRun. CompareTrees walks two directories and hands each pair of
 * regular files to SameWithMasks, which overlooks time stamps and footer credits. SplitLines lies
 * under all the line-based comparisons.
 */
#include "support/board_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// Handed to both spawns, so a variable a test sets with setenv, such as TMPDIR, reaches the run.
extern char** environ;

namespace hubtally {
namespace fs = std::filesystem;
namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<std::string> UnstampedLines(const std::string& log) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(log)) {
    // Lines without a stamp, such as the separator, are kept whole. "2026 Dec 14 00:00:05
    // Completed" becomes " Completed", with its leading space, which the expected texts therefore
    // carry.
    lines.push_back(line.size() >= 20 && line[0] == '2' ? line.substr(20) : line);
  }
  return lines;
}

// A final newline ends the last line and does not start an empty one: "a\n\nb\n" gives "a", "" and
// "b", and so does the same text without its last newline. Callers who care about that newline
// must check it themselves.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

namespace {

// Checks the shape only: 9 stands for a digit, A for a capital, a for a small letter, and other
// characters for themselves. A month "Xyz" or an hour 99 would pass.
bool IsTimeStamp(const std::string& s) {
  if (s.size() < 20) return false;
  static constexpr const char* kShape = "9999 Aaa 99 99:99:99";
  for (size_t i = 0; i < 20; ++i) {
    char k = kShape[i], c = s[i];
    bool ok = k == '9'   ? (c >= '0' && c <= '9')
              : k == 'A' ? (c >= 'A' && c <= 'Z')
              : k == 'a' ? (c >= 'a' && c <= 'z')
                         : c == k;
    if (!ok) return false;
  }
  return true;
}

bool IsReport(const std::string& path) {
  // The length test comes first because size() - 4 would wrap round for a shorter path.
  return path.size() > 4 && path.substr(path.size() - 4) == ".rpt";
}

bool IsActivityLog(const std::string& path) { return fs::path(path).filename() == "hubtally.log"; }

}  // namespace

RunResult RunHubtally(const std::string& run_dir, const std::vector<std::string>& args) {
  return RunHubtallyWithOutputTo(run_dir, args, "");
}

RunResult RunHubtallyWithOutputTo(const std::string& run_dir, const std::vector<std::string>& args,
                                  const std::string& standard_output) {
  // The run goes through peak_rss, which tells the run's own peak memory on
  // file descriptor 3. An empty `standard_output` joins it to the console.
  int pipe_fds[2], rss_fds[2];
  if (::pipe(pipe_fds) != 0 || ::pipe(rss_fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added. It drops the read ends first,
  // then sets up its descriptors.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, rss_fds[0]);
  if (standard_output.empty()) {
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  } else {
    // Opened without O_CREAT, so the target must exist already. Standard error still goes to the
    // pipe, and the console then holds only that.
    posix_spawn_file_actions_addopen(&actions, 1, standard_output.c_str(), O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_adddup2(&actions, rss_fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The directory changes last, so a relative standard_output is resolved from the test's own
  // directory and not from run_dir.
  posix_spawn_file_actions_addchdir_np(&actions, run_dir.c_str());
  std::vector<std::string> argv_text = {"peak_rss", HUBTALLY_BINARY, "hubtally"};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  // These pointers lead into the strings of argv_text, which must not change or go away before the
  // spawn.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, HUBTALLY_PEAK_RSS, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  ::close(rss_fds[1]);
  if (rc != 0) throw std::runtime_error("cannot start " HUBTALLY_PEAK_RSS);
  // The parent has closed its write ends by now; with one still open, the reads below would never
  // see the end of the output. The pipes are emptied before waitpid because a child blocked on a
  // full pipe could not exit.
  RunResult result;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) result.console.append(buf, n);
  ::close(pipe_fds[0]);
  std::string rss;
  while ((n = ::read(rss_fds[0], buf, sizeof buf)) > 0) rss.append(buf, n);
  ::close(rss_fds[0]);
  result.peak_rss_kb = std::atol(rss.c_str());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A run killed by a signal is reported as a shell would do it: signal 15 gives 143.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Returns without waiting, or gives -1 when the spawn fails. The caller has to reap the pid, and
// the output goes to a file, so nobody needs to drain a pipe meanwhile.
pid_t StartHubtally(const std::string& run_dir, const std::vector<std::string>& args,
                    const std::string& console) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, console.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // Duplicating descriptor 1, instead of opening the file again, makes both streams share one
  // offset, so neither overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, run_dir.c_str());
  std::vector<std::string> text = {"hubtally"};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The stop signals reach the run with their default handling and
  // unblocked, whatever the test runner ignores (one started under nohup
  // ignores SIGHUP, a background job SIGINT): a signal a test sends is seen.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t stop_signals, none;
  sigemptyset(&stop_signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stop_signals, signal);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &stop_signals);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags posix_spawn ignores the two signal sets given above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, HUBTALLY_BINARY, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Gives -1 when the pid cannot be waited for, for example because it was reaped already.
int WaitForRun(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void MakeBigBoard(const std::string& dir, int copies) {
  Untar(std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/busy-hub-7/board.tar", dir);
  for (const auto& entry : fs::directory_iterator(fs::path(dir) / "orvane/logs")) {
    // The log is read completely before the stream below truncates the same file. With 8 copies, a
    // log of 10 lines becomes one of 80.
    std::string once = ReadAll(entry.path()), all;
    for (int i = 0; i < copies; ++i) all += once;
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << all;
  }
}

void Untar(const std::string& tar_file, const std::string& dir) {
  // The quotes keep a path with spaces in one piece. The target directory must exist, since tar
  // changes into it.
  std::string command = "tar -xf '" + tar_file + "' -C '" + dir + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot unpack " + tar_file);
}

// *why must be empty on entry: for reports and the activity log the result is simply whether it
// still is at the end. Other files must match byte for byte.
bool SameWithMasks(const std::string& relative_path, const std::string& expected,
                   const std::string& actual, std::string* why) {
  if (!IsActivityLog(relative_path) && !IsReport(relative_path)) {
    if (expected == actual) return true;
    *why = "contents differ";
    return false;
  }
  std::vector<std::string> want = SplitLines(expected), got = SplitLines(actual);
  // SplitLines hides a missing final newline, so it is compared here, and "a\n" against "a" fails
  // with this message although both count one line.
  if (want.size() != got.size() || (expected.empty() != actual.empty()) ||
      (!expected.empty() && (expected.back() == '\n') != (actual.back() == '\n'))) {
    *why = "line count differs: expected " + std::to_string(want.size()) + ", got " +
           std::to_string(got.size());
  }
  // The comparison goes on after a count mismatch, over the lines both have, because the first
  // differing line is the more useful message and replaces the count.
  for (size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
    std::string w = want[i], g = got[i];
    // Stamps are cut only when both lines have a well-formed one, so a broken stamp on either side
    // shows up as a difference.
    if (IsActivityLog(relative_path) && IsTimeStamp(w) && IsTimeStamp(g)) {
      w.erase(0, 20);
      g.erase(0, 20);
    }
    // The credit line sits two lines below the product line of a footer:
    // only its length and margins are compared.
    if (IsReport(relative_path) && i >= 2 &&
        want[i - 2].find("QVX OrvaneBBS Multi Tool v") != std::string::npos) {
      // Gives the length, then the leading and trailing spaces: "  ab " gives 5, 2 and 1. A blank
      // line counts as all leading, which avoids arithmetic on npos.
      auto margins = [](const std::string& s) {
        size_t first = s.find_first_not_of(' ');
        size_t last = s.find_last_not_of(' ');
        return std::make_pair(s.size(), first == std::string::npos
                                            ? std::make_pair(s.size(), size_t{0})
                                            : std::make_pair(first, s.size() - 1 - last));
      };
      // Lines with other margins fall through to the full comparison, which must then fail and
      // report them.
      if (margins(w) == margins(g)) continue;
    }
    if (w != g) {
      *why = "line " + std::to_string(i + 1) + " differs:\n  expected: [" + want[i] +
             "]\n  actual:   [" + got[i] + "]";
      return false;
    }
  }
  return why->empty();
}

std::vector<std::string> CompareTrees(const std::string& expected_dir,
                                      const std::string& actual_dir) {
  auto list = [](const std::string& root) {
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
      entries.push_back(fs::relative(it->path(), root).string());
    }
    // Directory iteration has no fixed order; sorting makes the messages repeatable and is
    // required by the binary searches below.
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  std::vector<std::string> problems;
  std::vector<std::string> want = list(expected_dir), got = list(actual_dir);
  for (const std::string& e : want) {
    if (!std::binary_search(got.begin(), got.end(), e)) problems.push_back("missing: " + e);
  }
  for (const std::string& g : got) {
    if (!std::binary_search(want.begin(), want.end(), g)) problems.push_back("unexpected: " + g);
  }
  for (const std::string& e : want) {
    if (!std::binary_search(got.begin(), got.end(), e)) continue;
    fs::path w = fs::path(expected_dir) / e, g = fs::path(actual_dir) / e;
    // symlink_status looks at a link itself, so a link is not taken for the file it leads to.
    // Links are then compared by their target text, and even a dangling one can be checked.
    auto ws = fs::symlink_status(w), gs = fs::symlink_status(g);
    if (ws.type() != gs.type()) {
      problems.push_back("kind differs: " + e);
    } else if (fs::is_symlink(ws)) {
      if (fs::read_symlink(w) != fs::read_symlink(g)) problems.push_back("link differs: " + e);
    } else if (fs::is_regular_file(ws)) {
      // A new string for each file, as SameWithMasks needs an empty one to start with.
      std::string why;
      if (!SameWithMasks(e, ReadAll(w), ReadAll(g), &why)) problems.push_back(e + ": " + why);
    }
  }
  return problems;
}

}  // namespace hubtally
