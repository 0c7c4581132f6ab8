#include "app/standard_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace hubtally {
namespace {

// Standard output as a device that takes what it is given and fails, or
// not, when it is flushed; `error` is what the failing write leaves in
// errno (0: nothing, as a device driver that says no more than "failed").
class Device : public std::stringbuf {
 public:
  Device(bool fails, int error) : fails_(fails), error_(error) {}

 protected:
  int sync() override {
    if (!fails_) return 0;
    if (error_ != 0) errno = error_;
    return -1;
  }

 private:
  bool fails_;
  int error_;
};

TEST(StandardOutputTest, AFailedFlushIsOneLineWithItsReason) {
  struct Case {
    bool fails;
    int error;
    const char* line;  // on standard error; empty when the flush succeeded
  } const cases[] = {
      {false, 0, ""},
      {true, ENOSPC, "Could not write to standard output: No space left on device\n"},
      {true, EPIPE, "Could not write to standard output: Broken pipe\n"},
      // A reason left from an earlier failure is not this one's.
      {true, 0, "Could not write to standard output: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Device device(c.fails, c.error);
    std::ostream out(&device);
    std::ostringstream err;
    out << "completed all tasks\n";
    errno = ENOENT;
    EXPECT_EQ(FlushStandardOutput(out, err), !c.fails);
    EXPECT_EQ(err.str(), c.line);
  }
}

}  // namespace
}  // namespace hubtally
