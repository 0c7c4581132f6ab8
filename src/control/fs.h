// The few file-system questions the driver and the modes ask.
#pragma once

#include <string>

namespace hubtally {

bool PathExists(const std::string& path);       // an entry of any kind
bool DirectoryExists(const std::string& path);  // a directory, following links
std::string CurrentDirectory();                 // empty when it cannot be told

}  // namespace hubtally

namespace hubtally {

// Makes `path` the working directory; a failure ends the run through the
// unexpected-error stop.
void EnterDirectory(const std::string& path);

}  // namespace hubtally
