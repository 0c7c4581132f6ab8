/*
 * Words error numbers and throws the Halt for input/output errors, with an empty log_text so that
 * the driver's stop adds no section start.
 */
#include "control/halt.h"

#include <cerrno>
#include <cstring>

namespace hubtally {

std::string ErrorText(int error_number) {
  if (error_number == ENOENT) return "File not found";
  return std::strerror(error_number);
}

void ThrowIoError(int error_number, const std::string& path) {
  throw Halt{{"File handling error occurred. Details: " + ErrorText(error_number), path}, {}};
}

}  // namespace hubtally
