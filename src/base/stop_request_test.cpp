#include "base/stop_request.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <thread>
#include <vector>

namespace hubtally {
namespace {

// The handling of `signal` as it stands.
void (*HandlerOf(int signal))(int) {
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

// Each stop signal, raised while the signals are taken, is a request rather
// than the end of the process; the stop it makes says which signal.
TEST(StopRequestTest, EachSignalRequestsAStopThatNamesIt) {
  struct Case {
    int signal;
    std::string text;
  };
  const Case cases[] = {{SIGTERM, "Stopped by SIGTERM (signal 15)"},
                        {SIGINT, "Stopped by SIGINT (signal 2)"},
                        {SIGHUP, "Stopped by SIGHUP (signal 1)"}};
  for (const Case& c : cases) {
    StopSignals signals;
    EXPECT_EQ(RequestedStop(), 0);
    EXPECT_NO_THROW(StopIfRequested());
    ASSERT_EQ(::raise(c.signal), 0);
    EXPECT_EQ(RequestedStop(), c.signal);
    try {
      StopIfRequested();
      ADD_FAILURE() << "no stop after " << c.text;
    } catch (const StopRequest& stop) {
      EXPECT_EQ(stop.signal(), c.signal);
      EXPECT_EQ(stop.console_lines(), std::vector<std::string>{c.text});
      EXPECT_EQ(stop.log_text(), " ERROR: " + c.text);
      EXPECT_EQ(stop.exit_status(), 128 + c.signal);
    }
    ForgetStopRequest();
  }
}

// The first signal counts, whichever thread it reaches and whatever comes
// after it; a new run starts without the request of the one before.
TEST(StopRequestTest, TheFirstRequestCountsAndANewRunStartsWithout) {
  {
    StopSignals signals;
    std::thread([] { ::raise(SIGHUP); }).join();
    ::raise(SIGTERM);
    RequestStop(SIGINT);
    EXPECT_EQ(RequestedStop(), SIGHUP);
  }
  StopSignals next_run;
  EXPECT_EQ(RequestedStop(), 0);
}

// A signal ignored when the signals are taken stays ignored (a run under
// nohup keeps ignoring SIGHUP); at their end every handling is put back.
TEST(StopRequestTest, AnIgnoredSignalStaysIgnoredAndTheHandlingComesBack) {
  void (*before_hup)(int) = ::signal(SIGHUP, SIG_IGN);
  void (*before_term)(int) = HandlerOf(SIGTERM);
  {
    StopSignals signals;
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_NE(HandlerOf(SIGTERM), before_term);
    ::raise(SIGHUP);
    EXPECT_EQ(RequestedStop(), 0);
  }
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGTERM), before_term);
  ::signal(SIGHUP, before_hup);
}

}  // namespace
}  // namespace hubtally
