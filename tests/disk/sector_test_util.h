// Small helpers shared by the sector-unit suites.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/sim/fake_disk.h"

namespace qz::test {

// Gives every byte of the device a value that depends on its offset, so a
// sector read from the wrong place shows.
inline void FillPattern(sim::FakeDevice& d) {
  for (size_t i = 0; i < d.data.size(); ++i)
    d.data[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9) ^ (i >> 17) ^ 0x5A);
}

// The log lines that begin with one of the given words ("open", "seek"...).
inline std::vector<std::string> LogOf(const sim::FakeDiskPlatform& p,
                                      std::initializer_list<const char*> words) {
  std::vector<std::string> out;
  for (const std::string& line : p.log)
    for (const char* w : words)
      if (line.rfind(std::string(w) + " ", 0) == 0) out.push_back(line);
  return out;
}

inline bool AllZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

inline std::string OpenLine(const std::string& path, const char* access, uint32_t share,
                            uint32_t flags) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " share=%u disp=3 flags=%x", share, flags);
  return "open " + path + " " + access + buf;
}

}  // namespace qz::test
