// The physical sector unit on the NT family, over image devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "disk/diskio.h"
#include "tests/disk/sector_test_util.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/scripted_prompt.h"

namespace qz {
namespace {

using test::AllZero;
using test::LogOf;
using test::OpenLine;

// Drive 0x80 maps to this device path, so most tests add their image under it.
const std::string kDisk0 = "\\\\.\\PhysicalDrive0";

// Fixture over the shared sector-unit harness, where AddDisk adds an image device with the given
// sector count and sector size.
class PDiskNT : public test::SectorUnitTest<PDiskIO> {
 protected:
  sim::FakeDevice& AddDisk(const std::string& path, uint64_t sectors, uint32_t ss = 512) {
    return AddImage(path, sectors, ss, 12);
  }
};

// 200 sectors of 512 bytes are 102400 bytes. They move as one 65536-byte chunk and a 36864-byte
// remainder, after a single seek to 10*512 = 5120.
TEST_F(PDiskNT, Reads200SectorsInTwoChunksIntoAContiguousBuffer) {
  sim::FakeDevice& d = AddDisk(kDisk0, 1000);
  std::vector<uint8_t> buf(200 * 512);
  platform.log.clear();
  ASSERT_TRUE(unit.PReadSectors(0x80, 10, 200, buf, false));
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"seek 5120", "read 65536", "read 36864"}));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), d.data.begin() + 5120));
}

// Writes are split into chunks the same way, and each chunk is copied through the unit's staging
// buffer before it is written.
TEST_F(PDiskNT, WritesInChunksThroughTheStagingBuffer) {
  sim::FakeDevice& d = AddDisk(kDisk0, 1000);
  std::vector<uint8_t> buf(200 * 512);
  for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i * 13 + 1);
  platform.log.clear();
  ASSERT_TRUE(unit.PWriteSectors(0x80, 10, 200, buf, false, false));
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"seek 5120", "write 65536", "write 36864"}));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), d.data.begin() + 5120));
}

// A handle is kept and reused while the direction stays the same. Switching between reading and
// writing closes it and opens the device again with that direction's access and sharing, and the
// last handle stays open.
TEST_F(PDiskNT, ReopensWithTheAccessAndSharingOfEachDirection) {
  AddDisk(kDisk0, 100);
  std::vector<uint8_t> buf(512);
  platform.log.clear();
  ASSERT_TRUE(unit.PReadSectors(0x80, 0, 1, buf, false));
  ASSERT_TRUE(unit.PReadSectors(0x80, 1, 1, buf, false));  // same handle
  ASSERT_TRUE(unit.PWriteSectors(0x80, 2, 1, buf, false, false));
  ASSERT_TRUE(unit.PReadSectors(0x80, 3, 1, buf, false));
  const std::string read = OpenLine(kDisk0, "r", 3, 0x80000000u);
  const std::string write = OpenLine(kDisk0, "w", 2, 0x80000000u);
  EXPECT_EQ(LogOf(platform, {"open", "close"}),
            (std::vector<std::string>{read, "close " + kDisk0, write, "close " + kDisk0, read}));
  EXPECT_EQ(platform.OpenHandles(), 1u);
}

// Numbers 0 and 1 map to the A: and B: devices, and numbers from 0x80 up map to PhysicalDrive(n -
// 0x80), reaching 127 for 0xFF.
TEST_F(PDiskNT, MapsDriveNumbersToDevicePaths) {
  const std::pair<uint8_t, std::string> cases[] = {
      {0, "\\\\.\\A:"},
      {1, "\\\\.\\B:"},
      {0x80, "\\\\.\\PhysicalDrive0"},
      {0x83, "\\\\.\\PhysicalDrive3"},
      {0xFF, "\\\\.\\PhysicalDrive127"},
  };
  for (const auto& [drive, path] : cases) {
    SCOPED_TRACE(path);
    AddDisk(path, 10);
    std::vector<uint8_t> buf(512);
    platform.log.clear();
    EXPECT_TRUE(unit.PReadSectors(drive, 0, 1, buf, false));
    ASSERT_FALSE(LogOf(platform, {"open"}).empty());
    EXPECT_EQ(LogOf(platform, {"open"})[0], OpenLine(path, "r", 3, 0x80000000u));
  }
}

// Numbers from 2 to 0x7F fall in neither range, so every call fails before opening a device and
// without showing a box.
TEST_F(PDiskNT, NumbersThatAreNeitherFloppyNorHardDiskOpenNothing) {
  for (uint8_t drive : {2, 5, 0x7F}) {
    SCOPED_TRACE(int(drive));
    std::vector<uint8_t> buf(512);
    TDriveParams params;
    platform.log.clear();
    EXPECT_FALSE(unit.PReadSectors(drive, 0, 1, buf, true));
    EXPECT_FALSE(unit.PWriteSectors(drive, 0, 1, buf, false, true));
    EXPECT_FALSE(unit.PGetDriveParams(drive, params));
    EXPECT_TRUE(LogOf(platform, {"open"}).empty());
    EXPECT_TRUE(prompt.shown.empty());
  }
}

// One failing sector in the first of two chunks, answered in several ways.
struct ErrorCase {
  const char* name;
  bool errorDlg;
  std::vector<BoxAnswer> answers;
  bool repairOnBox;  // the sector recovers while the box is shown
  // ok is the expected return value and boxes the number of error boxes. firstChunkZero says
  // whether the failed first chunk ends up zeroed on a read or unwritten on a write.
  bool ok;
  size_t boxes;
  bool firstChunkZero;
};

// Makes gtest print a case by its name in failure messages.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class PDiskNTErrors : public PDiskNT, public ::testing::WithParamInterface<ErrorCase> {};

// Sector 50 lies in the first chunk, which covers sectors 10 to 137 (128 sectors of 512 bytes), so
// only that chunk fails. The second chunk starts at device byte 5120 + 65536.
TEST_P(PDiskNTErrors, Read) {
  const ErrorCase& c = GetParam();
  sim::FakeDevice& d = AddDisk(kDisk0, 300);
  d.failingSectors = {50};
  for (BoxAnswer a : c.answers) prompt.Script({a});
  // Clearing the failing sectors while the box is shown makes the following Retry succeed.
  if (c.repairOnBox) prompt.onShow = [&d](const sim::ShownBox&) { d.failingSectors.clear(); };
  std::vector<uint8_t> buf(200 * 512, 0xEE);
  EXPECT_EQ(unit.PReadSectors(0x80, 10, 200, buf, c.errorDlg), c.ok);
  EXPECT_EQ(prompt.shown.size(), c.boxes);
  for (const auto& box : prompt.shown) EXPECT_EQ(box.caption, "NT_read error");
  if (!c.ok) return;
  uint8_t* second = buf.data() + 65536;
  EXPECT_TRUE(std::equal(second, buf.data() + buf.size(), d.data.begin() + 5120 + 65536));
  if (c.firstChunkZero)
    EXPECT_TRUE(AllZero(buf.data(), 65536));
  else
    EXPECT_TRUE(std::equal(buf.data(), second, d.data.begin() + 5120));
}

// An ignored failed chunk leaves those device bytes unwritten, and the next chunk is still
// written.
TEST_P(PDiskNTErrors, Write) {
  const ErrorCase& c = GetParam();
  sim::FakeDevice& d = AddDisk(kDisk0, 300);
  d.failingSectors = {50};
  for (BoxAnswer a : c.answers) prompt.Script({a});
  if (c.repairOnBox) prompt.onShow = [&d](const sim::ShownBox&) { d.failingSectors.clear(); };
  std::vector<uint8_t> buf(200 * 512, 0x3C);
  EXPECT_EQ(unit.PWriteSectors(0x80, 10, 200, buf, false, c.errorDlg), c.ok);
  EXPECT_EQ(prompt.shown.size(), c.boxes);
  for (const auto& box : prompt.shown) EXPECT_EQ(box.caption, "NT_write error");
  if (!c.ok) return;
  // The chunk after the failure is written in its place.
  EXPECT_TRUE(std::all_of(d.data.begin() + 5120 + 65536, d.data.begin() + 5120 + 102400,
                          [](uint8_t b) { return b == 0x3C; }));
  bool firstWritten = std::all_of(d.data.begin() + 5120, d.data.begin() + 5120 + 65536,
                                  [](uint8_t b) { return b == 0x3C; });
  EXPECT_EQ(firstWritten, !c.firstChunkZero);
}

// Without errorDlg a failure returns false and shows no box. Abort and Cancel fail, and Ignore
// moves on past the chunk. Retry repeats the transfer and asks again if it fails once more.
INSTANTIATE_TEST_SUITE_P(
    Answers, PDiskNTErrors,
    ::testing::Values(
        ErrorCase{"NoDialogFailsSilently", false, {}, false, false, 0, false},
        ErrorCase{"AbortFails", true, {BoxAnswer::Abort}, false, false, 1, false},
        ErrorCase{"IgnoreGoesOn", true, {BoxAnswer::Ignore}, false, true, 1, true},
        ErrorCase{
            "RetryAsksAgain", true, {BoxAnswer::Retry, BoxAnswer::Ignore}, false, true, 2, true},
        ErrorCase{
            "RetryThenAbort", true, {BoxAnswer::Retry, BoxAnswer::Abort}, false, false, 2, false},
        ErrorCase{"RetrySucceeds", true, {BoxAnswer::Retry}, true, true, 1, false},
        ErrorCase{"CancelFails", true, {BoxAnswer::Cancel}, false, false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The box text gives the drive number in decimal (0x80 is 128), plus the start LBA and the sector
// count of the whole call rather than of the failing sector. The caption names the direction.
TEST_F(PDiskNT, ErrorBoxTexts) {
  sim::FakeDevice& d = AddDisk(kDisk0, 100);
  d.failingSectors = {8};
  std::vector<uint8_t> buf(3 * 512);
  EXPECT_FALSE(unit.PReadSectors(0x80, 7, 3, buf, true));
  EXPECT_FALSE(unit.PWriteSectors(0x80, 7, 3, buf, true, true));
  ASSERT_EQ(prompt.shown.size(), 2u);
  const char* text = "error no.23\r\ndrv:128 LBA:7 blocks:3\r\n\r\nAbort, Retry or Ignore?";
  EXPECT_EQ(prompt.shown[0].caption, "NT_read error");
  EXPECT_EQ(prompt.shown[1].caption, "NT_write error");
  for (const auto& box : prompt.shown) {
    EXPECT_EQ(box.icon, BoxIcon::Warning);
    EXPECT_EQ(box.buttons, BoxButtons::AbortRetryIgnore);
    EXPECT_EQ(box.text, text);
  }
}

// An ignored read chunk is filled with zeros rather than keeping whatever an earlier transfer left
// in the staging buffer.
TEST_F(PDiskNT, IgnoredChunkIsZerosNotAnEarlierTransfer) {
  sim::FakeDevice& d = AddDisk(kDisk0, 100);
  d.failingSectors = {8};
  std::vector<uint8_t> buf(4 * 512, 0xEE);
  ASSERT_TRUE(unit.PReadSectors(0x80, 0, 4, buf, false));  // leaves data in the staging buffer
  std::fill(buf.begin(), buf.end(), 0xEE);
  prompt.Script({BoxAnswer::Ignore});
  ASSERT_TRUE(unit.PReadSectors(0x80, 8, 4, buf, true));
  EXPECT_TRUE(AllZero(buf.data(), buf.size()));
}

// A read that returns fewer bytes than asked counts as a failed chunk. The next chunk is then
// preceded by its own seek to 5120 + 65536 = 70656.
TEST_F(PDiskNT, ShortReadIsAFailureAndTheNextChunkComesFromItsOwnOffset) {
  sim::FakeDevice& d = AddDisk(kDisk0, 300);
  d.maxReadBytes = 65536 - 512;  // the first chunk comes back one sector short
  prompt.Script({BoxAnswer::Ignore});
  std::vector<uint8_t> buf(200 * 512, 0xEE);
  platform.log.clear();
  ASSERT_TRUE(unit.PReadSectors(0x80, 10, 200, buf, true));
  EXPECT_EQ(Transfers(),
            (std::vector<std::string>{"seek 5120", "read 65536", "seek 70656", "read 36864"}));
  EXPECT_TRUE(AllZero(buf.data(), 65536));
  EXPECT_TRUE(std::equal(buf.begin() + 65536, buf.end(), d.data.begin() + 70656));

  EXPECT_FALSE(unit.PReadSectors(0x80, 10, 200, buf, false));  // no box: plain failure
}

// Offsets and lengths use the drive's reported sector size, so sector 2 of 4096 bytes starts at
// 8192 and 3 sectors are 12288 bytes.
TEST_F(PDiskNT, TransfersUseTheDrivesSectorSize) {
  sim::FakeDevice& d = AddDisk(kDisk0, 100, 4096);
  std::vector<uint8_t> buf(3 * 4096);
  platform.log.clear();
  ASSERT_TRUE(unit.PReadSectors(0x80, 2, 3, buf, false));
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"seek 8192", "read 12288"}));
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), d.data.begin() + 8192));

  // 32 sectors of 4096 bytes: two full staging buffers.
  std::vector<uint8_t> big(32 * 4096, 0x77);
  platform.log.clear();
  // The seek goes to 40*4096 = 163840.
  ASSERT_TRUE(unit.PWriteSectors(0x80, 40, 32, big, false, false));
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"seek 163840", "write 65536", "write 65536"}));
  EXPECT_TRUE(std::equal(big.begin(), big.end(), d.data.begin() + 40 * 4096));
}

// When the geometry query fails the unit assumes 512-byte sectors, so sector 9 is at 4608 even on
// a 4096-byte image.
TEST_F(PDiskNT, FallsBackTo512WhenTheGeometryIsUnknown) {
  sim::FakeDevice& d = AddDisk(kDisk0, 100, 4096);
  d.geometryOk = false;
  std::vector<uint8_t> buf(512);
  platform.log.clear();
  ASSERT_TRUE(unit.PReadSectors(0x80, 9, 1, buf, false));
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"seek 4608", "read 512"}));
}

// Each listed sector size is refused before any transfer, with no box and no handle left open.
// 131072 is larger than the 65536-byte chunk.
TEST_F(PDiskNT, RefusesUnusableSectorSizes) {
  for (uint32_t size : {0u, 768u, 131072u}) {
    SCOPED_TRACE(size);
    sim::FakeDevice& d = AddDisk(kDisk0, 100);
    d.geometry.BytesPerSector = size;
    std::vector<uint8_t> buf(1 << 20);
    TDriveParams params;
    platform.log.clear();
    EXPECT_FALSE(unit.PReadSectors(0x80, 0, 1, buf, true));
    EXPECT_FALSE(unit.PWriteSectors(0x80, 0, 1, buf, false, true));
    EXPECT_FALSE(unit.PGetDriveParams(0x80, params));
    EXPECT_TRUE(LogOf(platform, {"read", "write"}).empty());
    EXPECT_EQ(platform.OpenHandles(), 0u);
    EXPECT_TRUE(prompt.shown.empty());
  }
}

// A failed open leaves no handle behind, so the next call opens the device again and succeeds.
TEST_F(PDiskNT, AFailedOpenIsNotRememberedForReuse) {
  sim::FakeDevice& d = AddDisk(kDisk0, 100);
  d.openFails = true;
  std::vector<uint8_t> buf(512);
  EXPECT_FALSE(unit.PReadSectors(0x80, 0, 1, buf, true));
  EXPECT_TRUE(prompt.shown.empty());  // a failing open asks nothing
  d.openFails = false;
  EXPECT_TRUE(unit.PReadSectors(0x80, 0, 1, buf, true));
  EXPECT_EQ(LogOf(platform, {"open"}).size(), 2u);
}

// The buffer must hold count times the sector size. A buffer one byte short fails before any
// transfer, while three sectors still fit.
TEST_F(PDiskNT, RefusesABufferSmallerThanTheTransfer) {
  AddDisk(kDisk0, 100);
  std::vector<uint8_t> buf(4 * 512 - 1);
  platform.log.clear();
  EXPECT_FALSE(unit.PReadSectors(0x80, 0, 4, buf, true));
  EXPECT_FALSE(unit.PWriteSectors(0x80, 0, 4, buf, false, true));
  EXPECT_TRUE(LogOf(platform, {"read", "write"}).empty());
  EXPECT_TRUE(unit.PReadSectors(0x80, 0, 3, buf, true));
}

// A count of zero returns true without any transfer, even with an empty buffer.
TEST_F(PDiskNT, ZeroSectorsIsATrivialSuccess) {
  AddDisk(kDisk0, 10);
  EXPECT_TRUE(unit.PReadSectors(0x80, 3, 0, {}, true));
  EXPECT_TRUE(unit.PWriteSectors(0x80, 3, 0, {}, false, true));
  EXPECT_TRUE(LogOf(platform, {"read", "write"}).empty());
}

// The parameters come from one geometry query on a handle opened just for the query and closed
// before returning. TotalSectors is cylinders * heads * sectors per track, here 1000*16*63 =
// 1008000. Each media type in kMediaCases sets the drive type and the removable flag.
TEST_F(PDiskNT, DriveParamsFromTheGeometryAndItsMediaType) {
  sim::FakeDevice& d = AddDisk("\\\\.\\PhysicalDrive1", 10);
  d.geometry = {1000, 0, 16, 63, 512};
  for (const auto& c : test::kMediaCases) {
    SCOPED_TRACE(c.mediaType);
    d.geometry.MediaType = c.mediaType;
    TDriveParams p;
    platform.log.clear();
    ASSERT_TRUE(unit.PGetDriveParams(0x81, p));
    EXPECT_EQ(p.DriveType, c.driveType);
    EXPECT_EQ(p.Removable, c.removable);
    EXPECT_EQ(p.Cylinders, 1000u);
    EXPECT_EQ(p.Heads, 16u);
    EXPECT_EQ(p.SectorsPerTrack, 63u);
    EXPECT_EQ(p.BytesPerSector, 512u);
    EXPECT_EQ(p.TotalSectors, 1008000u);
    EXPECT_EQ(LogOf(platform, {"open"}),
              std::vector<std::string>{OpenLine("\\\\.\\PhysicalDrive1", "0", 3, 0)});
    EXPECT_EQ(platform.OpenHandles(), 0u);
  }
}

// 0x180000000 cylinders * 255 * 63 does not fit in 32 bits, so TotalSectors saturates while
// Cylinders keeps only the low 32 bits.
TEST_F(PDiskNT, TotalSectorsSaturatesInsteadOfWrapping) {
  sim::FakeDevice& d = AddDisk(kDisk0, 10);
  d.geometry = {0x180000000ll, 12, 255, 63, 512};
  TDriveParams p;
  ASSERT_TRUE(unit.PGetDriveParams(0x80, p));
  EXPECT_EQ(p.Cylinders, 0x80000000u);  // low 32 bits
  EXPECT_EQ(p.TotalSectors, 0xFFFFFFFFu);
}

// For a floppy the media-check ioctl runs first, and if it fails the call fails with the handle
// closed. Once the check passes, 80*2*18 = 2880 sectors are reported.
TEST_F(PDiskNT, FloppyGeometryNeedsTheMediaCheck) {
  sim::FakeDevice& d = AddDisk("\\\\.\\A:", 2880);
  d.geometry = {80, 3, 2, 18, 512};
  TDriveParams p;
  d.checkVerifyOk = false;
  platform.log.clear();
  EXPECT_FALSE(unit.PGetDriveParams(0, p));
  EXPECT_EQ(LogOf(platform, {"ioctl"}),
            std::vector<std::string>{"ioctl " + std::to_string(winval::kIoctlStorageCheckVerify)});
  EXPECT_EQ(platform.OpenHandles(), 0u);

  d.checkVerifyOk = true;
  ASSERT_TRUE(unit.PGetDriveParams(0, p));
  EXPECT_EQ(p.DriveType, 1);
  EXPECT_EQ(p.Removable, 1);
  EXPECT_EQ(p.TotalSectors, 2880u);

  // Hard disks are not media-checked.
  AddDisk(kDisk0, 10);
  platform.log.clear();
  ASSERT_TRUE(unit.PGetDriveParams(0x80, p));
  EXPECT_EQ(
      LogOf(platform, {"ioctl"}),
      std::vector<std::string>{"ioctl " + std::to_string(winval::kIoctlDiskGetDriveGeometry)});
}

// With no device, and then with a failing geometry query, the call returns false and leaves the
// output untouched.
TEST_F(PDiskNT, DriveParamsFailWithoutDeviceOrGeometry) {
  TDriveParams p;
  p.BytesPerSector = 1234;
  EXPECT_FALSE(unit.PGetDriveParams(0x80, p));
  AddDisk(kDisk0, 10).geometryOk = false;
  EXPECT_FALSE(unit.PGetDriveParams(0x80, p));
  EXPECT_EQ(p.BytesPerSector, 1234u);  // untouched on failure
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

}  // namespace
}  // namespace qz
