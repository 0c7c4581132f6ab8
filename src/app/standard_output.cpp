#include "app/standard_output.h"

#include <cerrno>

#include "base/run_error.h"

namespace hubtally {

bool FlushStandardOutput(std::ostream& out, std::ostream& err) {
  // The failed write left its reason in errno (a stream of the program's
  // own, in a test, may leave none: then it reads as an input/output error).
  if (out.good()) errno = 0;
  out.flush();
  if (out.good()) return true;
  const int reason = errno != 0 ? errno : EIO;
  err << "Could not write to standard output: " << ErrorText(reason) << std::endl;
  return false;
}

}  // namespace hubtally
