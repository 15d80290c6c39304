// The logical sector unit on the Windows 9x family, over the fake drivers.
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

// Device paths of the two drivers the unit opens: VWIN32 for sector and IOCTL calls on plain
// volumes, INT2F.VXD for CD-ROM drives.
const std::string kVwin32 = "\\\\.\\vwin32";
const std::string kCd = "\\\\.\\INT2F.VXD";
// The VWIN32 DeviceIoControl codes for DOS IOCTL (INT 21h), INT 25h, INT 26h and the drive-info
// call that carries function 7305h.
constexpr uint32_t kDosIoctl = 1, kInt25 = 2, kInt26 = 3, kDriveInfo = 6;
// Codes the fake CD driver records for the is-CD query and a sector read.
constexpr uint32_t kIsCd = 1, kCdRead = 2;

class LDisk9x : public test::SectorUnitTest<LDiskIO> {
 protected:
  // Places the fake 9x drivers and volumes on the fixture's platform; win9x.calls records every
  // driver call with its registers, packet and in/out bytes.
  sim::FakeWin9x win9x{platform};
};

TEST_F(LDisk9x, InitOpensBothDriversAndExitClosesThem) {
  EXPECT_EQ(LogOf(platform, {"open"}),
            (std::vector<std::string>{"open " + kVwin32 + " 0 share=0 disp=0 flags=4000000",
                                      "open " + kCd + " 0 share=0 disp=0 flags=4000000"}));
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(platform.OpenHandles(), 2u);
  // A second InitLDiskIO opens nothing more, and the unload list holds one entry that closes both
  // handles.
  unit.InitLDiskIO();
  EXPECT_EQ(platform.OpenHandles(), 2u);
  EXPECT_EQ(unload.size(), 1u);
  unload.RunAll();
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

TEST_F(LDisk9x, MissingDriversAreReportedAndTheWorkGoesOn) {
  struct Case {
    std::vector<std::string> missing;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {{kVwin32}, {"Error loading \"VWIN32.VXD (INT25/26)\""}},
      {{kCd}, {"Error loading \"INT2F.VXD\" (MSCDEX/CDFS)"}},
      {{kVwin32, kCd},
       {"Error loading \"VWIN32.VXD (INT25/26)\"", "Error loading \"INT2F.VXD\" (MSCDEX/CDFS)"}},
  };
  for (const auto& c : cases) {
    // A local platform, prompt and unit shadow the fixture's, so drivers can be removed before
    // this unit's InitLDiskIO tries to open them.
    sim::FakeDiskPlatform platform;
    sim::FakeWin9x win9x(platform);
    win9x.AddVolume(3, 1000);
    sim::ScriptedPrompt prompt;
    UnloadList unload;
    LDiskIO unit(platform, prompt, unload);
    for (const auto& path : c.missing) win9x.RemoveDriver(path);
    unit.InitLDiskIO();
    // Each missing driver gives one warning box with only OK, VWIN32's first.
    ASSERT_EQ(prompt.shown.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(prompt.shown[i].icon, BoxIcon::Warning);
      EXPECT_EQ(prompt.shown[i].buttons, BoxButtons::Ok);
      EXPECT_EQ(prompt.shown[i].caption, "Error");
      EXPECT_EQ(prompt.shown[i].text, c.texts[i]);
    }
    std::vector<uint8_t> buf(512);
    // Drive 3 is a plain volume, which only VWIN32 serves, so the read works exactly when VWIN32
    // was loaded.
    bool vwin32Loaded = std::find(c.missing.begin(), c.missing.end(), kVwin32) == c.missing.end();
    EXPECT_EQ(unit.LReadSectors(3, 0, 1, buf), vwin32Loaded);
  }
}

// INT 25h/26h before OSR2, 7305h from it on.
struct ServiceCase {
  const char* name;
  int version;  // 0: Windows 95, 1: Windows 95 OSR2, 2: Windows 98
  uint32_t readCode, writeCode;
};

// Lets gtest print a parameter by its name in failure messages.
void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

class LDisk9xServices : public LDisk9x, public ::testing::WithParamInterface<ServiceCase> {
 protected:
  void SetUp() override {
    // Versions 0 and 1 switch the fake to Windows 95, with or without OSR2; version 2 keeps the
    // fake's default, which this suite takes as Windows 98. InitLDiskIO then runs with that
    // version in place.
    if (GetParam().version < 2) win9x.SetWindows95(GetParam().version == 1);
    unit.InitLDiskIO();
  }
};

TEST_P(LDisk9xServices, ReadAndWriteRegistersAndPacket) {
  const ServiceCase& c = GetParam();
  auto& vol = win9x.AddVolume(3, 1000);
  std::vector<uint8_t> buf(4 * 512);
  ASSERT_TRUE(unit.LReadSectors(3, 345, 4, buf));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), vol.data.begin() + 345 * 512));
  std::fill(buf.begin(), buf.end(), 0x61);
  ASSERT_TRUE(unit.LWriteSectors(3, 20, 4, buf));
  EXPECT_TRUE(std::all_of(vol.data.begin() + 20 * 512, vol.data.begin() + 24 * 512,
                          [](uint8_t b) { return b == 0x61; }));

  // The transfers in order: the read, then the write.
  std::vector<sim::FakeWin9x::Call> transfers;
  // Leaves out the DOS IOCTL calls that ask the device parameters, so only the two transfers
  // remain.
  for (const auto& call : win9x.calls)
    if (call.path == kVwin32 && call.code != kDosIoctl) transfers.push_back(call);
  ASSERT_EQ(transfers.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const bool write = i == 1;
    const auto& call = transfers[i];
    SCOPED_TRACE(write ? "write" : "read");
    EXPECT_EQ(call.code, write ? c.writeCode : c.readCode);
    EXPECT_EQ(call.flags & 1, 1u);  // carry set beforehand
    // The 10-byte packet holds the start sector as 32-bit little-endian, the count as 16 bits at
    // offset 4, and at offset 6 a buffer address the fake platform resolves.
    ASSERT_EQ(call.packet.size(), 10u);
    EXPECT_EQ(GetLE32(call.packet.data()), write ? 20u : 345u);
    EXPECT_EQ(GetLE16(call.packet.data() + 4), 4);
    EXPECT_NE(platform.ResolveAddress(GetLE32(call.packet.data() + 6)), nullptr);
    // 7305h takes the drive 1-based in EDX with ECX all ones, and marks the write only in ESI. INT
    // 25h/26h take the drive 0-based in EAX with CX 0FFFFh.
    if (c.readCode == kDriveInfo) {
      EXPECT_EQ(call.eax, 0x7305u);
      EXPECT_EQ(call.ecx, 0xFFFFFFFFu);
      EXPECT_EQ(call.edx, 3u);  // C: = 3
      EXPECT_EQ(call.esi, write ? 0x6001u : 0u);
    } else {
      EXPECT_EQ(call.eax, 2u);  // C: = 2
      EXPECT_EQ(call.ecx, 0xFFFFu);
    }
  }
}

// One run per Windows version, named after the case.
INSTANTIATE_TEST_SUITE_P(Versions, LDisk9xServices,
                         ::testing::Values(ServiceCase{"Windows95", 0, kInt25, kInt26},
                                           ServiceCase{"Windows95OSR2", 1, kDriveInfo, kDriveInfo},
                                           ServiceCase{"Windows98", 2, kDriveInfo, kDriveInfo}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LDisk9x, DeviceParametersThroughFunction440D) {
  struct Case {
    uint8_t deviceType;
    uint16_t attributes;
    uint16_t driveType, removable;
  };
  // Rows give device type and attributes in, drive type and removable out. Attribute bit 0 set
  // gives removable 0 and clear gives 1; types 7 and 2 both give drive type 1, and types 9 and 12
  // both give 0.
  const Case cases[] = {{5, 1, 3, 0}, {5, 0, 3, 1}, {6, 0, 2, 1}, {9, 1, 0, 0},
                        {7, 0, 1, 1}, {2, 0, 1, 1}, {12, 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.deviceType) + "/" + std::to_string(c.attributes));
    // 10080 sectors of 1024 bytes, which the unit answers as 10 cylinders of 16 heads × 63
    // sectors.
    auto& vol = win9x.AddVolume(5, 16 * 63 * 10, 1024);
    vol.deviceType = c.deviceType;
    vol.attributes = c.attributes;
    win9x.calls.clear();
    TDriveParams p;
    ASSERT_TRUE(unit.LGetDriveParams(5, p));
    EXPECT_EQ(p.DriveType, c.driveType);
    EXPECT_EQ(p.Removable, c.removable);
    EXPECT_EQ(p.BytesPerSector, 1024u);
    EXPECT_EQ(p.Cylinders, 10u);
    EXPECT_EQ(p.Heads, 16u);
    EXPECT_EQ(p.SectorsPerTrack, 63u);
    EXPECT_EQ(p.TotalSectors, 16u * 63 * 10);
    auto ioctls = win9x.CallsOf(kVwin32, kDosIoctl);
    ASSERT_EQ(ioctls.size(), 1u);
    // Generic IOCTL 440Dh with CX 0860h, get device parameters, for the 1-based drive in BL.
    EXPECT_EQ(ioctls[0].eax, 0x440Du);
    EXPECT_EQ(ioctls[0].ecx, 0x0860u);
    EXPECT_EQ(ioctls[0].ebx, 5u);
    ASSERT_FALSE(ioctls[0].block.empty());
    EXPECT_EQ(ioctls[0].block[0], 0);  // special functions: default BPB
    // Each call also asks the CD driver once whether the drive is a CD-ROM.
    EXPECT_EQ(win9x.CallsOf(kCd, kIsCd).size(), 1u);
  }
  win9x.AddVolume(6, 100).paramsOk = false;
  TDriveParams p;
  EXPECT_FALSE(unit.LGetDriveParams(6, p));
  // 640-byte sectors are refused like a failed parameter call.
  win9x.AddVolume(7, 100, 640);
  EXPECT_FALSE(unit.LGetDriveParams(7, p));
}

TEST_F(LDisk9x, TransfersNeedAKnownSectorSizeAndABufferThatHoldsThem) {
  win9x.AddVolume(3, 100, 2048);
  // One byte short of two 2048-byte sectors, so both transfers are refused before any transfer
  // call.
  std::vector<uint8_t> buf(2 * 2048 - 1);
  EXPECT_FALSE(unit.LReadSectors(3, 0, 2, buf));
  EXPECT_FALSE(unit.LWriteSectors(3, 0, 2, buf));
  EXPECT_TRUE(unit.LReadSectors(3, 0, 1, buf));
  EXPECT_EQ(win9x.CallsOf(kVwin32, kDriveInfo).size(), 1u);
  EXPECT_EQ(win9x.CallsOf(kVwin32, kDosIoctl).size(), 1u);  // asked once

  win9x.AddVolume(4, 100).paramsOk = false;
  std::vector<uint8_t> big(1 << 16);
  // Without device parameters the sector size is unknown, so even a 64 KiB buffer sends nothing.
  EXPECT_FALSE(unit.LReadSectors(4, 0, 1, big));
  EXPECT_FALSE(unit.LWriteSectors(4, 0, 1, big));
  EXPECT_EQ(win9x.CallsOf(kVwin32, kDriveInfo).size(), 1u);
}

TEST_F(LDisk9x, CarrySetMeansFailureWithoutABox) {
  auto& vol = win9x.AddVolume(3, 100);
  // Sector 12 is inside 10..13 but not 13..16; the failure shows only as a false return, with no
  // box.
  vol.failing = {{12, -1}};
  std::vector<uint8_t> buf(4 * 512);
  EXPECT_FALSE(unit.LReadSectors(3, 10, 4, buf));
  EXPECT_FALSE(unit.LWriteSectors(3, 10, 4, buf));
  EXPECT_TRUE(unit.LReadSectors(3, 13, 4, buf));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(LDisk9x, SwitchOffLeavesOnlyTheCdromPath) {
  win9x.AddVolume(3, 100);
  auto& cd = win9x.AddCdrom(4, 50);
  // Turning off LDiskUseINT25 refuses plain volumes before any DOS IOCTL. The CD-ROM drive still
  // reads and answers parameters, but takes no write.
  unit.LDiskUseINT25 = false;
  std::vector<uint8_t> buf(2048);
  TDriveParams p;
  EXPECT_FALSE(unit.LReadSectors(3, 0, 1, buf));
  EXPECT_FALSE(unit.LWriteSectors(3, 0, 1, buf));
  EXPECT_FALSE(unit.LGetDriveParams(3, p));
  EXPECT_TRUE(win9x.CallsOf(kVwin32, kDosIoctl).empty());
  ASSERT_TRUE(unit.LReadSectors(4, 2, 1, buf));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), cd.data.begin() + 2 * 2048));
  EXPECT_TRUE(unit.LGetDriveParams(4, p));
  EXPECT_FALSE(unit.LWriteSectors(4, 0, 1, buf));
  // InitLDiskIO turns the switch back on.
  unit.InitLDiskIO();
  EXPECT_TRUE(unit.LReadSectors(3, 0, 1, buf));
}

TEST_F(LDisk9x, CdromReadsOneSectorPerCall) {
  auto& cd = win9x.AddCdrom(4, 400);
  std::vector<uint8_t> buf(300 * 2048);  // more than an 8-bit count
  ASSERT_TRUE(unit.LReadSectors(4, 16, 300, buf));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), cd.data.begin() + 16 * 2048));
  auto isCd = win9x.CallsOf(kCd, kIsCd);
  ASSERT_EQ(isCd.size(), 1u);
  // The is-CD query sends the drive 0-based, 4 as 3, and wants one byte back.
  EXPECT_EQ(isCd[0].in, std::vector<uint8_t>{3});
  EXPECT_EQ(isCd[0].outSize, 1u);
  auto reads = win9x.CallsOf(kCd, kCdRead);
  ASSERT_EQ(reads.size(), 300u);
  // One call per sector: the drive byte, then LBA 16 + i little-endian at offset 1, and a count of
  // 1 at offset 5.
  for (uint32_t i = 0; i < reads.size(); ++i) {
    ASSERT_EQ(reads[i].in.size(), 10u);
    EXPECT_EQ(reads[i].in[0], 3);
    EXPECT_EQ(GetLE32(reads[i].in.data() + 1), 16 + i);
    EXPECT_EQ(reads[i].in[5], 1);
  }
  EXPECT_TRUE(win9x.CallsOf(kVwin32, kDosIoctl).empty());
  std::vector<uint8_t> small(2 * 2048 - 1);
  EXPECT_FALSE(unit.LReadSectors(4, 0, 2, small));

  // Fields start at 9 so the zero geometry is shown to be written; a CD-ROM answers type 4,
  // removable, 2048-byte sectors.
  TDriveParams p{9, 9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(unit.LGetDriveParams(4, p));
  EXPECT_EQ(p.DriveType, 4);
  EXPECT_EQ(p.Removable, 1);
  EXPECT_EQ(p.BytesPerSector, 2048u);
  EXPECT_EQ(p.Cylinders + p.Heads + p.SectorsPerTrack + p.TotalSectors, 0u);
}

TEST_F(LDisk9x, CdromErrorsAlwaysAsk) {
  struct Case {
    std::vector<BoxAnswer> answers;
    int failures;  // how often sector 17 fails
    bool ok;
    size_t boxes;
    bool zeroed;
  };
  // Each Retry reads sector 17 again, so n failures need n Retry answers and show n boxes; Ignore
  // zeroes that sector's slot and goes on, and Abort fails the whole call.
  const Case cases[] = {
      {{BoxAnswer::Retry}, 1, true, 1, false},
      {{BoxAnswer::Retry, BoxAnswer::Retry}, 2, true, 2, false},
      {{BoxAnswer::Ignore}, -1, true, 1, true},
      {{BoxAnswer::Abort}, -1, false, 1, false},
  };
  for (const auto& c : cases) {
    auto& cd = win9x.AddCdrom(4, 100);
    cd.failing = {{17, c.failures}};
    prompt.shown.clear();
    for (BoxAnswer a : c.answers) prompt.Script({a});
    // Filled with 0xEE so a zeroed sector can be told from one never written.
    std::vector<uint8_t> buf(3 * 2048, 0xEE);
    EXPECT_EQ(unit.LReadSectors(4, 16, 3, buf), c.ok);
    ASSERT_EQ(prompt.shown.size(), c.boxes);
    EXPECT_EQ(prompt.shown[0].caption, "MSCDEX/CDFS CD-ROM read error 21");
    // The box names the whole request, drive 4, LBA 16 and 3 blocks, not the failing sector 17.
    EXPECT_EQ(prompt.shown[0].text,
              "Error reading sector, \r\ndrv:4 LBA:16 blocks:3\r\n\r\n Abort, Retry or Ignore?");
    EXPECT_EQ(prompt.shown[0].icon, BoxIcon::Warning);
    EXPECT_EQ(prompt.shown[0].buttons, BoxButtons::AbortRetryIgnore);
    if (!c.ok) continue;
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 2048, cd.data.begin() + 16 * 2048));
    if (c.zeroed)
      EXPECT_TRUE(AllZero(buf.data() + 2048, 2048));
    else
      EXPECT_TRUE(std::equal(buf.begin() + 2048, buf.begin() + 4096, cd.data.begin() + 17 * 2048));
    EXPECT_TRUE(std::equal(buf.begin() + 4096, buf.end(), cd.data.begin() + 18 * 2048));
  }
}

TEST_F(LDisk9x, WithoutBufferAddressesNothingIsSent) {
  win9x.AddVolume(3, 100);
  win9x.AddCdrom(4, 100);
  // With no buffer address to give, every call fails before sending; only is-CD queries reach a
  // driver, and no box opens.
  platform.noBufferAddresses = true;
  std::vector<uint8_t> buf(2048);
  TDriveParams p;
  EXPECT_FALSE(unit.LReadSectors(3, 0, 1, buf));
  EXPECT_FALSE(unit.LWriteSectors(3, 0, 1, buf));
  EXPECT_FALSE(unit.LGetDriveParams(3, p));
  EXPECT_FALSE(unit.LReadSectors(4, 0, 1, buf));
  for (const auto& call : win9x.calls) EXPECT_EQ(call.code, kIsCd) << call.path;
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(LDisk9x, DriveNumbersOutsideAToZAreRefused) {
  win9x.calls.clear();
  std::vector<uint8_t> buf(512);
  TDriveParams p;
  // 0 lies below A: and 27 past Z:; neither reaches any driver, not even the is-CD query.
  for (uint8_t drive : {0, 27}) {
    EXPECT_FALSE(unit.LReadSectors(drive, 0, 1, buf));
    EXPECT_FALSE(unit.LWriteSectors(drive, 0, 1, buf));
    EXPECT_FALSE(unit.LGetDriveParams(drive, p));
  }
  EXPECT_TRUE(win9x.calls.empty());
}

}  // namespace
}  // namespace qz
