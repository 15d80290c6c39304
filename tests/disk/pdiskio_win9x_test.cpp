// The physical sector unit on the Windows 9x family, over the fake drivers.
#include <gtest/gtest.h>

#include <algorithm>

#include "disk/bytes.h"
#include "disk/diskio.h"
#include "tests/disk/sector_test_util.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/fake_win9x.h"
#include "tests/sim/scripted_prompt.h"

namespace qz {
namespace {

using test::AllZero;
using test::LogOf;

const std::string kVwin32 = "\\\\.\\vwin32";
const std::string kExt = "\\\\.\\INT13EXT.VXD";
constexpr uint32_t kExtRead = 2, kExtWrite = 3, kExtParams = 4, kInt13 = 4;

class PDisk9x : public test::SectorUnitTest<PDiskIO> {
 protected:
  sim::FakeWin9x win9x{platform};
};

TEST_F(PDisk9x, InitLoadsTheExtensionDriverAndExitUnloadsIt) {
  EXPECT_EQ(LogOf(platform, {"open"}),
            std::vector<std::string>{"open " + kExt + " 0 share=0 disp=0 flags=4000000"});
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(platform.OpenHandles(), 1u);
  unit.InitPDiskIO();  // the held driver handle is closed, the driver loaded again
  EXPECT_EQ(platform.OpenHandles(), 1u);
  EXPECT_EQ(unload.size(), 1u);
  platform.log.clear();
  unload.RunAll();
  EXPECT_EQ(platform.log, (std::vector<std::string>{"delete \\\\.\\INT13EXT", "close " + kExt}));
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

TEST_F(PDisk9x, AMissingDriverIsReportedOnceAndReadsFail) {
  win9x.AddBiosDisk(0x80, 100);
  win9x.RemoveDriver(kExt);
  unit.InitPDiskIO();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].icon, BoxIcon::Warning);
  EXPECT_EQ(prompt.shown[0].buttons, BoxButtons::Ok);
  EXPECT_EQ(prompt.shown[0].caption, "Error");
  EXPECT_EQ(prompt.shown[0].text, "Error loading \"INT13EXT.VXD\"");
  std::vector<uint8_t> buf(512);
  TDriveParams p;
  EXPECT_FALSE(unit.PReadSectors(0x80, 0, 1, buf, true));
  EXPECT_FALSE(unit.PWriteSectors(0x80, 0, 1, buf, false, true));
  EXPECT_FALSE(unit.PGetDriveParams(0x80, p));
  EXPECT_EQ(prompt.shown.size(), 1u);
  platform.log.clear();
  unload.RunAll();
  EXPECT_TRUE(LogOf(platform, {"delete"}).empty());  // nothing was loaded
}

TEST_F(PDisk9x, ReadsOneSectorPerDriverCall) {
  auto& disk = win9x.AddBiosDisk(0x80, 1000);
  std::vector<uint8_t> buf(3 * 512);
  ASSERT_TRUE(unit.PReadSectors(0x80, 0x0102, 3, buf, false));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), disk.data.begin() + 0x0102 * 512));
  // The sector size is asked once, then one packet per sector.
  ASSERT_EQ(win9x.calls.size(), 4u);
  EXPECT_EQ(win9x.calls[0].code, kExtParams);
  auto reads = win9x.CallsOf(kExt, kExtRead);
  ASSERT_EQ(reads.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    const auto& in = reads[i].in;
    ASSERT_EQ(in.size(), 11u);
    EXPECT_EQ(in[0], 0x80);
    EXPECT_EQ(GetLE32(in.data() + 1), 0x0102 + i);
    EXPECT_EQ(in[5], 1);
    EXPECT_NE(platform.ResolveAddress(GetLE32(in.data() + 6)), nullptr);
    EXPECT_EQ(reads[i].outSize, 0u);
  }
  // Reading needs neither INT 13h nor its switch.
  unit.PDiskUseINT13 = false;
  EXPECT_TRUE(unit.PReadSectors(0x80, 0, 1, buf, false));
  EXPECT_TRUE(win9x.CallsOf(kVwin32, kInt13).empty());
}

TEST_F(PDisk9x, WritesCarryTheVerifyFlag) {
  auto& disk = win9x.AddBiosDisk(0x81, 100);
  for (bool verify : {false, true}) {
    SCOPED_TRACE(verify);
    win9x.calls.clear();
    std::vector<uint8_t> buf(2 * 512, verify ? 0xA5 : 0x5A);
    ASSERT_TRUE(unit.PWriteSectors(0x81, 7, 2, buf, verify, false));
    auto writes = win9x.CallsOf(kExt, kExtWrite);
    ASSERT_EQ(writes.size(), 2u);
    for (const auto& w : writes) {
      EXPECT_EQ(w.in[0], 0x81);
      EXPECT_EQ(w.in[10], verify ? 1 : 0);
    }
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), disk.data.begin() + 7 * 512));
  }
}

TEST_F(PDisk9x, FloppiesAreReadThroughTheExtensionDriverToo) {
  auto& floppy = win9x.AddBiosDisk(0, 2880);
  floppy.extParamsOk = false;  // 512 assumed
  std::vector<uint8_t> buf(512);
  ASSERT_TRUE(unit.PReadSectors(0, 35, 1, buf, false));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), floppy.data.begin() + 35 * 512));
}

TEST_F(PDisk9x, ReadRetryResetsTheDiskFirst) {
  auto& disk = win9x.AddBiosDisk(0x80, 100);
  disk.failing = {{6, 1}};  // fails once
  prompt.Script({BoxAnswer::Retry});
  std::vector<uint8_t> buf(2 * 512);
  platform.log.clear();
  ASSERT_TRUE(unit.PReadSectors(0x80, 5, 2, buf, true));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), disk.data.begin() + 5 * 512));
  EXPECT_EQ(disk.resets, 1);
  auto resets = win9x.CallsOf(kVwin32, kInt13);
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets[0].eax, 0u);
  EXPECT_EQ(resets[0].edx, 0x80u);
  EXPECT_EQ(resets[0].flags & 1, 1u);  // carry set beforehand
  // VWIN32 is opened for the one call and closed again.
  EXPECT_EQ(LogOf(platform, {"open"}),
            std::vector<std::string>{"open " + kVwin32 + " r share=3 disp=3 flags=80"});
  EXPECT_EQ(platform.OpenHandles(), 1u);  // only the extension driver
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].caption, "ExtendedRead error");
  EXPECT_EQ(prompt.shown[0].icon, BoxIcon::Warning);
  EXPECT_EQ(prompt.shown[0].buttons, BoxButtons::AbortRetryIgnore);
  EXPECT_EQ(prompt.shown[0].text,
            "Error reading sector, \r\ndrv:128 LBA:5 blocks:2\r\n\r\n Abort, Retry or Ignore?");
}

TEST_F(PDisk9x, WriteRetryDoesNotReset) {
  auto& disk = win9x.AddBiosDisk(0x80, 100);
  disk.failing = {{5, 2}};
  prompt.Script({BoxAnswer::Retry, BoxAnswer::Retry});
  std::vector<uint8_t> buf(2 * 512, 0x42);
  ASSERT_TRUE(unit.PWriteSectors(0x80, 5, 2, buf, true, true));
  EXPECT_EQ(disk.resets, 0);
  EXPECT_EQ(win9x.CallsOf(kExt, kExtWrite).size(), 4u);
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[0].caption, "ExtendedWrite error");
  EXPECT_EQ(prompt.shown[0].text,
            "Error writing sector, \r\ndrv:128 LBA:5 blocks:2\r\n\r\n Abort, Retry or Ignore?");
  EXPECT_TRUE(std::all_of(disk.data.begin() + 5 * 512, disk.data.begin() + 7 * 512,
                          [](uint8_t b) { return b == 0x42; }));
}

TEST_F(PDisk9x, ErrorAnswers) {
  struct Case {
    bool errorDlg;
    BoxAnswer answer;
    bool ok;
    size_t boxes;
  };
  const Case cases[] = {
      {false, BoxAnswer::Ignore, false, 0},
      {true, BoxAnswer::Abort, false, 1},
      {true, BoxAnswer::Ignore, true, 1},
  };
  auto& disk = win9x.AddBiosDisk(0x80, 100);
  disk.failing = {{11, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.errorDlg) + " " + std::to_string(int(c.answer)));
    prompt.shown.clear();
    if (c.errorDlg) prompt.Script({c.answer});
    std::vector<uint8_t> buf(3 * 512, 0xEE);
    EXPECT_EQ(unit.PReadSectors(0x80, 10, 3, buf, c.errorDlg), c.ok);
    EXPECT_EQ(prompt.shown.size(), c.boxes);
    if (c.ok) {
      EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 512, disk.data.begin() + 10 * 512));
      EXPECT_TRUE(AllZero(buf.data() + 512, 512));  // the ignored sector
      EXPECT_TRUE(std::equal(buf.begin() + 1024, buf.end(), disk.data.begin() + 12 * 512));
    }
  }
}

TEST_F(PDisk9x, SwitchesTurnTheirServicesOff) {
  win9x.AddBiosDisk(0x80, 100);
  win9x.AddBiosDisk(0, 2880);
  std::vector<uint8_t> buf(512);
  TDriveParams p;
  unit.PDiskUseINT13EXT = false;
  win9x.calls.clear();
  EXPECT_FALSE(unit.PReadSectors(0x80, 0, 1, buf, true));
  EXPECT_FALSE(unit.PReadSectors(0, 0, 1, buf, true));
  EXPECT_FALSE(unit.PWriteSectors(0x80, 0, 1, buf, false, true));
  EXPECT_FALSE(unit.PGetDriveParams(0x80, p));
  EXPECT_TRUE(unit.PGetDriveParams(0, p));  // BIOS geometry needs only INT 13h
  unit.PDiskUseINT13 = false;
  EXPECT_FALSE(unit.PGetDriveParams(0, p));
  EXPECT_EQ(win9x.calls.size(), 1u);
  EXPECT_TRUE(prompt.shown.empty());
  unit.InitPDiskIO();
  EXPECT_TRUE(unit.PReadSectors(0x80, 0, 1, buf, true));
  EXPECT_TRUE(unit.PGetDriveParams(0, p));
}

TEST_F(PDisk9x, HardDiskParamsFromTheExtensionDriver) {
  for (bool removable : {false, true}) {
    SCOPED_TRACE(removable);
    auto& disk = win9x.AddBiosDisk(0x82, 16 * 63 * 20, 512);
    disk.removable = removable;
    TDriveParams p;
    ASSERT_TRUE(unit.PGetDriveParams(0x82, p));
    EXPECT_EQ(p.DriveType, removable ? 2 : 3);
    EXPECT_EQ(p.Removable, removable ? 1 : 0);
    EXPECT_EQ(p.Cylinders, 20u);
    EXPECT_EQ(p.Heads, 16u);
    EXPECT_EQ(p.SectorsPerTrack, 63u);
    EXPECT_EQ(p.TotalSectors, 16u * 63 * 20);
    EXPECT_EQ(p.BytesPerSector, 512u);
  }
  auto& big = win9x.AddBiosDisk(0x83, 64, 2048);
  TDriveParams p;
  ASSERT_TRUE(unit.PGetDriveParams(0x83, p));
  EXPECT_EQ(p.BytesPerSector, 2048u);
  big.extParamsOk = false;
  EXPECT_FALSE(unit.PGetDriveParams(0x83, p));
}

TEST_F(PDisk9x, FloppyParamsFromBiosFunction08) {
  struct Case {
    uint8_t drive;
    uint16_t driveType;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(int(c.drive));
    win9x.AddBiosDisk(c.drive, 2880);
    win9x.calls.clear();
    TDriveParams p;
    ASSERT_TRUE(unit.PGetDriveParams(c.drive, p));
    EXPECT_EQ(p.DriveType, c.driveType);
    EXPECT_EQ(p.Removable, 1);
    EXPECT_EQ(p.Cylinders, 80u);
    EXPECT_EQ(p.Heads, 2u);
    EXPECT_EQ(p.SectorsPerTrack, 18u);
    EXPECT_EQ(p.TotalSectors, 2880u);
    EXPECT_EQ(p.BytesPerSector, 512u);
    ASSERT_EQ(win9x.calls.size(), 1u);
    EXPECT_EQ(win9x.calls[0].path, kVwin32);
    EXPECT_EQ(win9x.calls[0].code, kInt13);
    EXPECT_EQ(win9x.calls[0].eax, 0x0800u);
    EXPECT_EQ(win9x.calls[0].edx, c.drive);
    EXPECT_EQ(win9x.calls[0].flags & 1, 1u);
  }
  auto& noSectors = win9x.AddBiosDisk(1, 2880);
  noSectors.sectorsPerTrack = 0;
  TDriveParams p;
  EXPECT_FALSE(unit.PGetDriveParams(1, p));
  win9x.AddBiosDisk(0, 2880).biosParamsOk = false;  // carry comes back set
  EXPECT_FALSE(unit.PGetDriveParams(0, p));
}

TEST_F(PDisk9x, TransfersUseTheSectorSizeTheDriverReports) {
  auto& disk = win9x.AddBiosDisk(0x80, 64, 2048);
  std::vector<uint8_t> buf(2 * 2048);
  ASSERT_TRUE(unit.PReadSectors(0x80, 3, 2, buf, false));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), disk.data.begin() + 3 * 2048));
  std::vector<uint8_t> small(2 * 2048 - 1);
  EXPECT_FALSE(unit.PReadSectors(0x80, 3, 2, small, false));
  EXPECT_FALSE(unit.PWriteSectors(0x80, 3, 2, small, false, false));

  win9x.AddBiosDisk(0x81, 64, 1000);
  std::vector<uint8_t> any(1 << 16);
  win9x.calls.clear();
  EXPECT_FALSE(unit.PReadSectors(0x81, 0, 1, any, true));
  EXPECT_TRUE(win9x.CallsOf(kExt, kExtRead).empty());
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(PDisk9x, WithoutBufferAddressesNothingIsSent) {
  win9x.AddBiosDisk(0x80, 100);
  platform.noBufferAddresses = true;
  std::vector<uint8_t> buf(512);
  TDriveParams p;
  EXPECT_FALSE(unit.PReadSectors(0x80, 0, 1, buf, true));
  EXPECT_FALSE(unit.PWriteSectors(0x80, 0, 1, buf, false, true));
  EXPECT_FALSE(unit.PGetDriveParams(0x80, p));
  EXPECT_TRUE(win9x.calls.empty());
  EXPECT_TRUE(prompt.shown.empty());
}

}  // namespace
}  // namespace qz
