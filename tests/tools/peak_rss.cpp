// Runs a program and tells its peak resident set: peak_rss PATH ARGV0 ARGS...
// starts PATH with the argument list ARGV0 ARGS... (standard streams and
// working directory shared), waits for it, writes its peak resident set in
// KiB as a decimal line to file descriptor 3, and exits with its status
// (128 + the signal when it was killed).
//
// The tests measure through this small process because a child's peak also
// counts the memory of the process it was started from: started straight
// from the test binary, a run would carry the test's own peak.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_rss PATH ARGV0 ARGS...\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, 3);
  pid_t pid;
  if (posix_spawn(&pid, argv[1], &actions, nullptr, argv + 2, environ) != 0) return 127;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) return 126;
  std::string line = std::to_string(usage.ru_maxrss) + "\n";
  if (::write(3, line.data(), line.size()) < 0) return 125;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
