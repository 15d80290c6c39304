/*
 * Drives the small disk helpers over a fake platform: OS family and OSR2 detection from a scripted
 * version record, free-space products that pass 32 bits, and drive roots built from a path's first
 * character.
 */
#include <gtest/gtest.h>

#include "disk/diskio.h"
#include "tests/sim/fake_disk.h"

namespace qz {
namespace {

// One table row: whether the version query succeeds, the record's platform, version and service
// string, then the answers IsNT and IsWin95OSR2 must give.
struct VersionCase {
  bool ok;
  uint32_t platform, major, minor;
  const char* service;
  bool nt, osr2;
};

TEST(PlatformTests, FamilyAndOsr2FromTheVersionRecord) {
  // OSR2 needs the 9x platform, either at 4.0 with a service string that trims to exactly "B", or
  // at 4.10 or 4.90; a failed query makes both answers false even with NT values.
  const VersionCase cases[] = {
      {true, winval::kPlatformWin32Nt, 6, 1, "Service Pack 1", true, false},
      {true, winval::kPlatformWin32Nt, 5, 0, "", true, false},
      {false, winval::kPlatformWin32Nt, 6, 1, "", false, false},
      {true, winval::kPlatformWin32Windows, 4, 0, "", false, false},   // Windows 95
      {true, winval::kPlatformWin32Windows, 4, 0, " B", false, true},  // OSR2
      {true, winval::kPlatformWin32Windows, 4, 0, "  B  ", false, true},
      {true, winval::kPlatformWin32Windows, 4, 0, " C", false, false},
      {true, winval::kPlatformWin32Windows, 4, 0, "BB", false, false},
      {true, winval::kPlatformWin32Windows, 4, 10, "", false, true},  // 98
      {true, winval::kPlatformWin32Windows, 4, 90, "", false, true},  // Me
      {true, winval::kPlatformWin32Windows, 3, 95, "", false, false},
      {true, 0, 4, 10, "", false, false},
      {false, winval::kPlatformWin32Windows, 4, 10, "", false, false},
  };
  for (const auto& c : cases) {
    sim::FakeDiskPlatform p;
    p.versionOk = c.ok;
    // The build is 950 in every row, so it decides nothing here.
    p.version = {c.major, c.minor, 950, c.platform, c.service};
    SCOPED_TRACE(std::to_string(c.platform) + " " + std::to_string(c.major) + "." +
                 std::to_string(c.minor) + " '" + c.service + "'");
    EXPECT_EQ(IsNT(p), c.nt);
    EXPECT_EQ(IsWin95OSR2(p), c.osr2);
  }
}

TEST(FreeDiskSpace, AnswersTheFullCountBeyond4GiB) {
  sim::FakeDiskPlatform p;
  // 64 × 512 × 3000000 = 98,304,000,000, beyond 32 bits; the fourth value plays no part in the
  // result.
  p.freeSpace["E:\\"] = {64, 512, 3000000, 4000000};  // 98 304 000 000 bytes
  EXPECT_EQ(GetFreeDiskSpace(p, "E:\\"), 98304000000ull);
  p.freeSpace["F:\\"] = {8, 4096, 0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(GetFreeDiskSpace(p, "F:\\"), 8ull * 4096 * 0xFFFFFFFFull);
}

TEST(FreeDiskSpace, IsZeroWhenTheQueryFails) {
  sim::FakeDiskPlatform p;
  // No freeSpace entry exists for Q:\, so the fake query fails.
  EXPECT_EQ(GetFreeDiskSpace(p, "Q:\\"), 0u);
}

TEST(DriveRoot, IsTheFirstCharacterWithColonAndBackslash) {
  EXPECT_EQ(GetDriveRoot("D:\\recovered\\file.txt"), "D:\\");
  EXPECT_EQ(GetDriveRoot("e"), "e:\\");
  // With no first character the root is empty rather than ":\".
  EXPECT_EQ(GetDriveRoot(""), "");
}

}  // namespace
}  // namespace qz
