// Small helpers and the fixture shared by the sector-unit suites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "disk/diskio.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/scripted_prompt.h"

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

// Drive type and removable flag that both units give for a geometry's media
// type: floppy formats, removable and fixed media, and values beyond them.
struct MediaCase {
  uint32_t mediaType;
  uint16_t driveType, removable;
};
inline constexpr MediaCase kMediaCases[] = {
    {0, 0, 0},  {1, 1, 1},  {3, 1, 1},  {5, 1, 1},  {10, 1, 1}, {11, 2, 1}, {12, 3, 0},
    {13, 1, 1}, {16, 1, 1}, {17, 1, 1}, {22, 1, 1}, {23, 0, 0}, {25, 0, 0}, {0xFFFFFFFFu, 0, 0},
};

inline void InitUnit(PDiskIO& unit) { unit.InitPDiskIO(); }
inline void InitUnit(LDiskIO& unit) { unit.InitLDiskIO(); }

// One sector unit over the fake platform, initialised before each test.
template <typename Unit>
class SectorUnitTest : public ::testing::Test {
 protected:
  void SetUp() override { InitUnit(unit); }

  // A device image of `sectors` sectors filled with the pattern.
  sim::FakeDevice& AddImage(const std::string& path, uint64_t sectors, uint32_t ss,
                            uint32_t mediaType) {
    sim::FakeDevice& d = platform.AddDevice(path, sectors, ss, mediaType);
    FillPattern(d);
    return d;
  }
  std::vector<std::string> Transfers() const { return LogOf(platform, {"seek", "read", "write"}); }

  sim::FakeDiskPlatform platform;
  sim::ScriptedPrompt prompt;
  UnloadList unload;
  Unit unit{platform, prompt, unload};
};

inline std::string OpenLine(const std::string& path, const char* access, uint32_t share,
                            uint32_t flags) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " share=%u disp=3 flags=%x", share, flags);
  return "open " + path + " " + access + buf;
}

}  // namespace qz::test
