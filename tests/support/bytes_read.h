#pragma once
// What the process has read through read() so far (the "rchar" of /proc/self/io), so a test
// can show that a load read only what its file's layout needs.
#include <cstdint>
#include <fstream>
#include <string>

namespace vrtest {

inline uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

}  // namespace vrtest
