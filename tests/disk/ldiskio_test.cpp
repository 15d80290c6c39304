// The logical sector unit on the NT family, over image volumes.
#include <gtest/gtest.h>

#include <algorithm>

#include "disk/diskio.h"
#include "tests/disk/sector_test_util.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/scripted_prompt.h"

namespace qz {
namespace {

using test::LogOf;
using test::OpenLine;

// Volume E:, which the unit addresses as drive 5: drive numbers count A: as 1, as the path built
// from 0x40 + drive shows.
const std::string kE = "\\\\.\\E:";

// Holds the unit, fake platform and prompt from SectorUnitTest; AddVolume puts an image behind a
// device path, with 512-byte sectors unless given.
class LDiskNT : public test::SectorUnitTest<LDiskIO> {
 protected:
  sim::FakeDevice& AddVolume(const std::string& path, uint64_t sectors, uint32_t ss = 512) {
    return AddImage(path, sectors, ss, 11);
  }
};

TEST_F(LDiskNT, CdromLetterAnswersTheFixedCdRecordAndLeavesNothingOpen) {
  AddVolume(kE, 100, 2048);
  platform.driveTypes["E:\\"] = winval::kDriveCdrom;
  // Every field starts at 9, so each check proves the unit wrote it.
  TDriveParams p{9, 9, 9, 9, 9, 9, 9};
  platform.log.clear();
  ASSERT_TRUE(unit.LGetDriveParams(5, p));
  EXPECT_EQ(p.DriveType, 4);
  EXPECT_EQ(p.Removable, 1);
  EXPECT_EQ(p.BytesPerSector, 2048u);
  EXPECT_EQ(p.Cylinders, 0u);
  EXPECT_EQ(p.Heads, 0u);
  EXPECT_EQ(p.SectorsPerTrack, 0u);
  EXPECT_EQ(p.TotalSectors, 0u);
  // Only one open, with no read or write access, and no ioctl in the log; its handle is closed
  // before the call returns.
  EXPECT_EQ(LogOf(platform, {"open"}), std::vector<std::string>{OpenLine(kE, "0", 2, 0)});
  EXPECT_TRUE(LogOf(platform, {"ioctl"}).empty());
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

TEST_F(LDiskNT, DriveParamsFollowTheMediaTypeTable) {
  sim::FakeDevice& d = AddVolume("\\\\.\\G:", 10);
  // 500 × 4 × 32 = 64000 total sectors, whatever media type each row sets in the second field.
  d.geometry = {500, 0, 4, 32, 512};
  for (const auto& c : test::kMediaCases) {
    SCOPED_TRACE(c.mediaType);
    d.geometry.MediaType = c.mediaType;
    TDriveParams p;
    ASSERT_TRUE(unit.LGetDriveParams(7, p));
    EXPECT_EQ(p.DriveType, c.driveType);
    EXPECT_EQ(p.Removable, c.removable);
    EXPECT_EQ(p.TotalSectors, 64000u);
    EXPECT_EQ(p.BytesPerSector, 512u);
    EXPECT_EQ(platform.OpenHandles(), 0u);
  }
}

TEST_F(LDiskNT, DriveParamsFailWithoutVolumeOrGeometry) {
  TDriveParams p;
  EXPECT_FALSE(unit.LGetDriveParams(5, p));
  // A volume whose geometry query fails gives no parameters either, and neither attempt leaves a
  // handle open.
  AddVolume(kE, 10).geometryOk = false;
  EXPECT_FALSE(unit.LGetDriveParams(5, p));
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

TEST_F(LDiskNT, ReadsInChunksOfAtMost128SectorsAnd64KiB) {
  struct Case {
    uint32_t sectorSize;
    uint16_t count;
    std::vector<std::string> transfers;
  };
  // After one seek to sector 10, a chunk holds at most 128 sectors and 65536 bytes. At 256-byte
  // sectors the 128 cap wins (32768 bytes), so 300 sectors go as 128 + 128 + 44, the last 11264
  // bytes. At 2048 the 64 KiB cap gives 32 sectors.
  const Case cases[] = {
      {2048, 40, {"seek 20480", "read 65536", "read 16384"}},               // 32 a chunk
      {512, 200, {"seek 5120", "read 65536", "read 36864"}},                // 128 a chunk
      {256, 300, {"seek 2560", "read 32768", "read 32768", "read 11264"}},  // 128 a chunk
      {4096, 20, {"seek 40960", "read 65536", "read 16384"}},               // 16 a chunk
  };
  uint8_t drive = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sectorSize);
    // Each case takes the next drive number and so a fresh path: 5 gives E:, 6 F:, and so on.
    std::string path = std::string("\\\\.\\") + char(0x40 + drive) + ":";
    sim::FakeDevice& d = AddVolume(path, 400, c.sectorSize);
    std::vector<uint8_t> buf(size_t{c.count} * c.sectorSize);
    platform.log.clear();
    ASSERT_TRUE(unit.LReadSectors(drive, 10, c.count, buf));
    EXPECT_EQ(Transfers(), c.transfers);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), d.data.begin() + 10 * c.sectorSize));
    ++drive;
  }
}

TEST_F(LDiskNT, WritesTheWholeTransferInOneCall) {
  sim::FakeDevice& d = AddVolume(kE, 400, 2048);
  std::vector<uint8_t> buf(40 * 2048);
  for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i * 3);
  platform.log.clear();
  ASSERT_TRUE(unit.LWriteSectors(5, 7, 40, buf));
  // There is no chunking on write: it seeks to 7 × 2048 = 14336, then writes 40 × 2048 = 81920
  // bytes in one call.
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"seek 14336", "write 81920"}));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), d.data.begin() + 7 * 2048));
}

TEST_F(LDiskNT, ReopensForEachDirectionAndAsksTheGeometryEachTime) {
  AddVolume(kE, 100);
  std::vector<uint8_t> buf(512);
  platform.log.clear();
  ASSERT_TRUE(unit.LReadSectors(5, 0, 1, buf));
  ASSERT_TRUE(unit.LReadSectors(5, 1, 1, buf));
  ASSERT_TRUE(unit.LWriteSectors(5, 2, 1, buf));
  const std::string query = OpenLine(kE, "0", 2, 0);
  // The second read reuses the read handle without a new query. The write closes that handle,
  // opens for writing and queries again, each query through its own short-lived open. The write
  // handle stays open, hence one handle.
  EXPECT_EQ(LogOf(platform, {"open", "close"}),
            (std::vector<std::string>{OpenLine(kE, "r", 3, 0x80000000u), query, "close " + kE,
                                      "close " + kE, OpenLine(kE, "w", 3, 0x80000000u), query,
                                      "close " + kE}));
  EXPECT_EQ(platform.OpenHandles(), 1u);
}

TEST_F(LDiskNT, WithoutAnySectorSizeTheOpenFails) {
  AddVolume(kE, 100).geometryOk = false;
  std::vector<uint8_t> buf(512);
  EXPECT_FALSE(unit.LReadSectors(5, 0, 1, buf));
  EXPECT_FALSE(unit.LWriteSectors(5, 0, 1, buf));
  EXPECT_EQ(platform.OpenHandles(), 0u);
  EXPECT_TRUE(LogOf(platform, {"read", "write"}).empty());
}

TEST_F(LDiskNT, AFailingGeometryKeepsTheSameVolumesEarlierParameters) {
  sim::FakeDevice& e = AddVolume(kE, 100, 2048);
  sim::FakeDevice& f = AddVolume("\\\\.\\F:", 100, 2048);
  std::vector<uint8_t> buf(2048);
  ASSERT_TRUE(unit.LReadSectors(5, 0, 1, buf));
  e.geometryOk = false;
  platform.log.clear();
  ASSERT_TRUE(unit.LWriteSectors(5, 3, 1, buf));
  // The write uses the 2048-byte sectors kept from the read: 3 × 2048 = 6144.
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"seek 6144", "write 2048"}));
  // Another volume does not inherit them.
  f.geometryOk = false;
  EXPECT_FALSE(unit.LReadSectors(6, 0, 1, buf));
  // Nor does the same volume after a fresh start.
  unit.InitLDiskIO();
  EXPECT_FALSE(unit.LReadSectors(5, 0, 1, buf));
}

TEST_F(LDiskNT, RefusesUnusableSectorSizes) {
  for (uint32_t size : {0u, 1536u, 131072u}) {
    SCOPED_TRACE(size);
    AddVolume(kE, 100).geometry.BytesPerSector = size;
    // A 1 MiB buffer, so only the sector size can be the reason for refusing.
    std::vector<uint8_t> buf(1 << 20);
    TDriveParams p;
    EXPECT_FALSE(unit.LGetDriveParams(5, p));
    EXPECT_FALSE(unit.LReadSectors(5, 0, 1, buf));
    EXPECT_FALSE(unit.LWriteSectors(5, 0, 1, buf));
    EXPECT_EQ(platform.OpenHandles(), 0u);
  }
}

TEST_F(LDiskNT, RefusesABufferSmallerThanTheTransfer) {
  AddVolume(kE, 100, 2048);
  std::vector<uint8_t> buf(3 * 2048 - 1);
  platform.log.clear();
  EXPECT_FALSE(unit.LReadSectors(5, 0, 3, buf));
  EXPECT_FALSE(unit.LWriteSectors(5, 0, 3, buf));
  // The short buffer is refused before any transfer; two sectors, 4096 bytes, fit.
  EXPECT_TRUE(LogOf(platform, {"read", "write"}).empty());
  EXPECT_TRUE(unit.LReadSectors(5, 0, 2, buf));
}

TEST_F(LDiskNT, DriveNumbersOutsideAToZOpenNothing) {
  // 0 lies below A:, and 27 and 200 lie past Z:.
  for (uint8_t drive : {0, 27, 200}) {
    SCOPED_TRACE(int(drive));
    std::vector<uint8_t> buf(512);
    TDriveParams p;
    platform.log.clear();
    EXPECT_FALSE(unit.LReadSectors(drive, 0, 1, buf));
    EXPECT_FALSE(unit.LWriteSectors(drive, 0, 1, buf));
    EXPECT_FALSE(unit.LGetDriveParams(drive, p));
    EXPECT_TRUE(LogOf(platform, {"open"}).empty());
  }
}

TEST_F(LDiskNT, FailingOrShortChunksFailWithoutABox) {
  sim::FakeDevice& d = AddVolume(kE, 300);
  std::vector<uint8_t> buf(200 * 512);
  // Sector 150 lies inside 10..209, so one failing sector fails the whole call.
  d.failingSectors = {150};
  EXPECT_FALSE(unit.LReadSectors(5, 10, 200, buf));
  EXPECT_FALSE(unit.LWriteSectors(5, 10, 200, buf));
  d.failingSectors.clear();
  // A device that returns at most 1024 bytes per read leaves a chunk short, which also fails; 0
  // lifts the limit, and neither failure puts up a box.
  d.maxReadBytes = 1024;
  EXPECT_FALSE(unit.LReadSectors(5, 10, 200, buf));
  EXPECT_TRUE(prompt.shown.empty());
  d.maxReadBytes = 0;
  EXPECT_TRUE(unit.LReadSectors(5, 10, 200, buf));
}

}  // namespace
}  // namespace qz
