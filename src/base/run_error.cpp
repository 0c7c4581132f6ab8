/*
 * Words input/output failures for the console: the text for an error number goes into the common
 * error line, and FileError adds the path as a second line.
 */
#include "base/run_error.h"

#include <cerrno>
#include <cstring>

namespace hubtally {

std::string ErrorText(int error_number) {
  if (error_number == ENOENT) return "File not found";
  return std::strerror(error_number);
}

std::string FileHandlingErrorLine(std::string_view details) {
  std::string line = "File handling error occurred. Details: ";
  line.append(details);
  return line;
}

RunError FileError(int error_number, const std::string& path) {
  return RunError({FileHandlingErrorLine(ErrorText(error_number)), path});
}

}  // namespace hubtally
