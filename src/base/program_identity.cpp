/*
 * Makes the version and platform texts; the platform's number is the pointer size in bits, so 8
 * bytes give "Linux/64".
 */
#include "base/program_identity.h"

namespace hubtally {

std::string VersionText(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
         std::to_string(build);
}

ProgramIdentity ThisProgram() {
  return {VersionText(2, 0, 0, 0), "Linux/" + std::to_string(sizeof(void*) * 8)};
}

}  // namespace hubtally
