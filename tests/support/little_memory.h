// Memory running out, on purpose, in a death test's child process: its
// address space limited to what it uses and a mebibyte, all of that taken in
// blocks far smaller than what the test then asks for, but for a few small
// ones given back for the error's own texts. Nothing is given back after.
#pragma once

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace hubtally {

// False when the limit cannot be set.
inline bool LeaveLittleMemory() {
  static std::vector<void*> taken;
  taken.reserve(100'000);
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * 4096 + (size_t{1} << 20);
  if (::setrlimit(RLIMIT_AS, &limit) != 0) return false;
  // Whatever the heap still holds free is taken too.
  for (size_t block : {size_t{64} << 10, size_t{4} << 10, size_t{256}}) {
    while (taken.size() < taken.capacity()) {
      void* p = std::malloc(block);
      if (p == nullptr) break;
      taken.push_back(p);
    }
  }
  for (int k = 0; k < 64 && !taken.empty(); ++k) {
    std::free(taken.back());
    taken.pop_back();
  }
  return true;
}

}  // namespace hubtally
