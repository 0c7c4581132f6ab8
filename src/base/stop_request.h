// A stop asked for from outside the run: SIGTERM (systemctl stop, a
// shutdown), SIGINT (Ctrl-C) or SIGHUP (the terminal gone). The signal's
// handler only records which signal came; the run looks at natural points,
// on whatever thread it works (each refill of a log reader's buffer, before
// each move of the L mode, between the steps of a run and the days of a
// history import), and there throws StopRequest, a RunError, so that the
// error stop ends the run as it ends any other: the line being written is
// finished, no output is left half-written, the activity log says why, and
// the exit status is 128 + the signal's number.
//
// The first signal counts. Later ones, during the run or during its stop,
// change nothing: the stop under way is short (no more reading), and a
// second SIGTERM or SIGHUP, as a shutdown or a closed terminal may send
// right after the first, must not cut it short. SIGKILL still ends the
// process at once.
#pragma once

#include <csignal>

#include "base/run_error.h"

namespace hubtally {

// The error a requested stop ends the run with: console line "Stopped by
// SIGTERM (signal 15)", the same text as an error section of the activity
// log, exit status 128 + the signal's number.
class StopRequest : public RunError {
 public:
  explicit StopRequest(int signal);
  int signal() const { return signal_; }

 private:
  int signal_;
};

// While one lives, SIGTERM, SIGINT and SIGHUP request a stop instead of
// ending the process. A signal ignored when it is made stays ignored (a run
// started under nohup keeps ignoring SIGHUP). It starts with no stop
// requested, and its end puts back the handling it found.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

 private:
  struct sigaction before_[3];
  bool taken_[3] = {false, false, false};
};

// The signal whose stop was requested, or 0.
int RequestedStop();

// Requests a stop as the signal `signal` does; only the first request
// counts. Safe in a signal handler and on any thread.
void RequestStop(int signal);

// Throws StopRequest when a stop was requested.
void StopIfRequested();

// Forgets a request: a new run in the same process starts without one.
void ForgetStopRequest();

}  // namespace hubtally
