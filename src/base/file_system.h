// The few file-system questions and moves the program makes by name.
#pragma once

#include <string>

namespace hubtally {

bool PathExists(const std::string& path);       // an entry of any kind
bool DirectoryExists(const std::string& path);  // a directory, following links
std::string CurrentDirectory();                 // empty when it cannot be told

// Makes `path` the working directory. Returns 0 or the error number, which
// each caller words its own way.
int ChangeDirectory(const std::string& path);

// Makes `path` the working directory; a failure ends the run through the
// unexpected-error stop.
void EnterDirectory(const std::string& path);

}  // namespace hubtally
