// What the program says of itself: its name on the help screen, in report
// footers, the activity log's header and the completion line; its version
// and the platform it was built for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hubtally {

inline constexpr std::string_view kProductName = "QVX OrvaneBBS Multi Tool";

struct ProgramIdentity {
  std::string version;   // "2.0.0.0": major, minor, release, build
  std::string platform;  // "Linux/64": the system and the build's word size in bits
};

// The four 16-bit parts of a file version joined by ".".
std::string VersionText(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);

// This build's identity.
ProgramIdentity ThisProgram();

}  // namespace hubtally
