// The disk platform against Wine: raw reads and writes of "\\.\E:", which
// tests/win/image-drive.sh points at a disk image made for this run, and the
// system queries.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "disk/diskio.h"
#include "disk/win32/win_platform.h"
#include "win32/text.h"

namespace qz::win32 {
namespace {

// The image's content, as image-drive.sh writes it.
constexpr uint32_t kSector = 512;
// 1u << 20 bytes is 2048 sectors of 512, so sector 2047 in kMarkedSectors is the image's last.
constexpr uint32_t kImageSize = 1u << 20;
// Thirty-seven characters before the terminating NUL, which is why Image steps by sizeof kPattern
// - 1.
constexpr char kPattern[] = "abcdefghijklmnopqrstuvwxyz0123456789\n";
constexpr uint32_t kMarkedSectors[] = {0, 1, 7, 128, 2047};

// Rebuilds the image's bytes so every read can be checked byte for byte without a stored copy of
// the image.
std::vector<uint8_t> Image() {
  std::vector<uint8_t> img(kImageSize);
  // Byte i holds kPattern[i % 37]. For example, byte 512 gets kPattern[31], the digit '5', so
  // sector boundaries fall at shifting places in the pattern.
  for (uint32_t i = 0; i < kImageSize; ++i) img[i] = kPattern[i % (sizeof kPattern - 1)];
  for (uint32_t s : kMarkedSectors) {
    char marker[16];
    // The marker is fourteen characters for any four-digit sector, which fits the 16-byte buffer.
    // Sector 7, for example, gets "QZ-SECTOR-0007" at byte 3584.
    std::snprintf(marker, sizeof marker, "QZ-SECTOR-%04u", s);
    // Only strlen bytes are copied, leaving out the NUL, so the pattern resumes straight after the
    // marker.
    std::memcpy(&img[s * kSector], marker, std::strlen(marker));
  }
  return img;
}

std::vector<uint8_t> Expected(uint32_t offset, uint32_t size) {
  // Built once, on the first call, and reused by every later comparison.
  static const std::vector<uint8_t> img = Image();
  // The caller keeps offset + size within kImageSize. That is why the end-of-image test asks
  // Expected for only the one sector that exists.
  return {img.begin() + offset, img.begin() + offset + size};
}

const std::string kDrive = "\\\\.\\E:";

class RawDrive : public ::testing::Test {
 protected:
  // Shares reading and writing so this handle can be opened while another handle on the drive is
  // open too.
  OsHandle OpenForReading() {
    return os.Open(kDrive, winval::kGenericRead, winval::kShareRead | winval::kShareWrite,
                   winval::kOpenExisting, winval::kFlagWriteThrough);
  }
  std::vector<uint8_t> ReadAt(OsHandle h, uint64_t offset, uint32_t size, bool& ok) {
    // The fill byte 0xEE and the odd done value make a read that neither fills the buffer nor
    // reports its count show up as a mismatch.
    std::vector<uint8_t> buf(size, 0xEE);
    uint32_t done = 12345;
    // When Seek fails, Read is never called and ok is false.
    ok = os.Seek(h, offset) && os.Read(h, buf.data(), size, done);
    // Cut to the count Read reported, so a short read at the image's end shrinks the result. A
    // failure yields an empty vector.
    buf.resize(ok ? done : 0);
    return buf;
  }

  // Shared by the helpers and by each test of the fixture.
  WinDiskPlatform os;
};

TEST_F(RawDrive, ReadsExactlyTheBytesAtEachOffset) {
  OsHandle h = OpenForReading();
  ASSERT_NE(h, kInvalidHandle) << "error " << os.LastError();
  struct Case {
    uint32_t offset, size;
  } cases[] = {
      {0, kSector},
      {kSector, kSector},
      {7 * kSector, 2 * kSector},    // a marked sector and the one after it
      {128 * kSector, 65536},        // one whole staging chunk
      {2047 * kSector, kSector},     // the last sector
      {10 * kSector, 37 * kSector},  // not a multiple of the pattern's phase
      {0, kSector},                  // back to the start after moving away
  };
  // The cases run in order on one handle, so each Seek has to move from wherever the previous read
  // left the position.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " size " << c.size);
    bool ok = false;
    std::vector<uint8_t> got = ReadAt(h, c.offset, c.size, ok);
    ASSERT_TRUE(ok) << "error " << os.LastError();
    EXPECT_EQ(got, Expected(c.offset, c.size));
  }
  os.Close(h);
}

TEST_F(RawDrive, ReadAtTheEndDeliversOnlyWhatIsThere) {
  OsHandle h = OpenForReading();
  ASSERT_NE(h, kInvalidHandle);
  bool ok = false;
  // Asks for two sectors starting one sector before the end. Only the 512 bytes that exist should
  // come back, with success.
  std::vector<uint8_t> got = ReadAt(h, kImageSize - kSector, 2 * kSector, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(got, Expected(kImageSize - kSector, kSector));
  // A read starting exactly at the end succeeds and delivers zero bytes rather than failing.
  got = ReadAt(h, kImageSize, kSector, ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(got.empty());
  os.Close(h);
}

TEST_F(RawDrive, WrittenSectorReadsBack) {
  OsHandle w = os.Open(kDrive, winval::kGenericWrite, winval::kShareWrite, winval::kOpenExisting,
                       winval::kFlagWriteThrough);
  ASSERT_NE(w, kInvalidHandle) << "error " << os.LastError();
  std::vector<uint8_t> data(kSector);
  // The product is truncated to a byte; i = 40 gives 283, stored as 27. This sequence differs from
  // the pattern, so the read-back proves the write landed.
  for (uint32_t i = 0; i < kSector; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  uint32_t done = 0;
  ASSERT_TRUE(os.Seek(w, 3 * kSector));  // sector 3: no other case reads it
  ASSERT_TRUE(os.Write(w, data.data(), kSector, done)) << "error " << os.LastError();
  EXPECT_EQ(done, kSector);
  os.Close(w);

  OsHandle r = OpenForReading();
  ASSERT_NE(r, kInvalidHandle);
  bool ok = false;
  // Read through a fresh handle after closing the writer.
  EXPECT_EQ(ReadAt(r, 3 * kSector, kSector, ok), data);
  EXPECT_TRUE(ok);
  // The neighbours are untouched.
  EXPECT_EQ(ReadAt(r, 2 * kSector, kSector, ok), Expected(2 * kSector, kSector));
  // Sectors 2 and 4 still match the image, so the write touched exactly one sector.
  EXPECT_EQ(ReadAt(r, 4 * kSector, kSector, ok), Expected(4 * kSector, kSector));
  os.Close(r);
}

TEST_F(RawDrive, GeometryCallIsNotSupportedOnAnImage) {
  OsHandle h = OpenForReading();
  ASSERT_NE(h, kInvalidHandle);
  uint8_t out[kDiskGeometrySize] = {};
  // Preset to 99 so the check below proves a failed IoControl resets the count.
  uint32_t returned = 99;
  EXPECT_FALSE(
      os.IoControl(h, winval::kIoctlDiskGetDriveGeometry, nullptr, 0, out, sizeof out, returned));
  EXPECT_EQ(os.LastError(), winval::kErrorNotSupported);
  EXPECT_EQ(returned, 0u);
  os.Close(h);
}

// The sector unit over the real adapter: with no geometry the volume's
// sector size is unknown, so the logical unit refuses to read rather than
// guess, and it leaves no handle behind for the next search.
TEST_F(RawDrive, LogicalUnitRefusesAVolumeWithoutGeometry) {
  // Counts message boxes and answers Ok. The expected count of zero shows the refusal happens
  // without asking the user.
  struct NoBoxes : Prompt {
    BoxAnswer Show(BoxIcon, BoxButtons, const std::string&, const std::string&) override {
      ++shown;
      return BoxAnswer::Ok;
    }
    int shown = 0;
  } prompt;
  UnloadList unload;
  LDiskIO ldisk(os, prompt, unload);
  ldisk.InitLDiskIO();
  TDriveParams params;
  EXPECT_FALSE(ldisk.LGetDriveParams(5, params));
  std::vector<uint8_t> buf(kSector);
  EXPECT_FALSE(ldisk.LReadSectors(5, 0, 1, buf));
  EXPECT_EQ(prompt.shown, 0);
  // Only the root part of the path, including its backslash, is kept.
  EXPECT_EQ(GetDriveRoot("E:\\x"), "E:\\");
}

TEST(WinDiskPlatform, DecimalSeparatorIsTheUserLocales) {
  WinDiskPlatform os;
  wchar_t sep[8] = {};
  // The count includes the terminating NUL, so more than 1 means at least one separator character.
  ASSERT_GT(::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8), 1);
  EXPECT_EQ(os.DecimalSeparator(), NarrowUtf8(sep));
  EXPECT_FALSE(os.DecimalSeparator().empty());
}

TEST(WinDiskPlatform, OpeningWhatIsNotThereFails) {
  WinDiskPlatform os;
  const std::string paths[] = {"\\\\.\\Q:", "\\\\.\\PhysicalDrive77",
                               "C:\\no such folder\\no such file"};
  for (const std::string& p : paths) {
    SCOPED_TRACE(p);
    EXPECT_EQ(os.Open(p, winval::kGenericRead, winval::kShareRead | winval::kShareWrite,
                      winval::kOpenExisting, 0),
              kInvalidHandle);
    EXPECT_NE(os.LastError(), 0u);
  }
  // A NUL inside the text would cut the name short: refused as it is.
  EXPECT_EQ(os.Open(std::string("\\\\.\\E:\0x", 8), winval::kGenericRead, winval::kShareRead,
                    winval::kOpenExisting, 0),
            kInvalidHandle);
  EXPECT_EQ(os.LastError(), static_cast<uint32_t>(ERROR_INVALID_NAME));
}

TEST(WinDiskPlatform, InvalidHandleIsRefused) {
  WinDiskPlatform os;
  uint8_t buf[16];
  // Preset to 7 here and before each call, so each failing call is seen to reset the count to 0.
  uint32_t n = 7;
  EXPECT_FALSE(os.Seek(kInvalidHandle, 0));
  EXPECT_EQ(os.LastError(), static_cast<uint32_t>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(os.Read(kInvalidHandle, buf, sizeof buf, n));
  EXPECT_EQ(n, 0u);
  n = 7;
  EXPECT_FALSE(os.Write(kInvalidHandle, buf, sizeof buf, n));
  EXPECT_EQ(n, 0u);
  n = 7;
  EXPECT_FALSE(
      os.IoControl(kInvalidHandle, winval::kIoctlStorageCheckVerify, nullptr, 0, nullptr, 0, n));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(os.LastError(), static_cast<uint32_t>(ERROR_INVALID_HANDLE));
  os.Close(kInvalidHandle);  // -1 is the process's own pseudo handle: left alone
}

TEST(WinDiskPlatform, LastErrorSurvivesLaterSystemCalls) {
  WinDiskPlatform os;
  ASSERT_EQ(os.Open("\\\\.\\Q:", winval::kGenericRead, 0, winval::kOpenExisting, 0),
            kInvalidHandle);
  const uint32_t error = os.LastError();
  ASSERT_NE(error, 0u);
  ::SetLastError(0);
  ::TlsGetValue(0);  // clears the thread's error value, as the runtime does
  // LastError keeps the value captured at the failure, not the thread's current error value.
  EXPECT_EQ(os.LastError(), error);
}

TEST(WinDiskPlatform, VersionIsTheNtFamily) {
  WinDiskPlatform os;
  OsVersionInfo v;
  ASSERT_TRUE(os.OsVersion(v));
  EXPECT_EQ(v.PlatformId, winval::kPlatformWin32Nt);
  EXPECT_GE(v.MajorVersion, 5u);
  EXPECT_GT(v.BuildNumber, 0u);

  OsVersionInfo rtl, ex;
  ASSERT_TRUE(QueryRtlVersion(rtl));
  ASSERT_TRUE(QueryVersionEx(ex));
  EXPECT_EQ(rtl.PlatformId, winval::kPlatformWin32Nt);
  EXPECT_EQ(ex.PlatformId, winval::kPlatformWin32Nt);
  // The version from the platform must agree with the one straight from the system in major
  // version, build number and service-pack text.
  EXPECT_EQ(v.MajorVersion, rtl.MajorVersion);
  EXPECT_EQ(v.BuildNumber, rtl.BuildNumber);
  EXPECT_EQ(v.CSDVersion, rtl.CSDVersion);
}

TEST(WinDiskPlatform, SystemDriveAnswersLikeAFixedDisk) {
  WinDiskPlatform os;
  EXPECT_EQ(os.DriveTypeOf("C:\\"), winval::kDriveFixed);
  EXPECT_EQ(os.DriveTypeOf("Q:\\"), winval::kDriveNoRootDir);

  VolumeInfo vol;
  ASSERT_TRUE(os.VolumeInformation("C:\\", vol)) << "error " << os.LastError();
  EXPECT_FALSE(vol.FileSystem.empty());
  EXPECT_FALSE(os.VolumeInformation("Q:\\", vol));
  EXPECT_NE(os.LastError(), 0u);

  FreeSpaceInfo space;
  ASSERT_TRUE(os.FreeSpace("C:\\", space)) << "error " << os.LastError();
  EXPECT_GT(space.SectorsPerCluster, 0u);
  EXPECT_GE(space.BytesPerSector, 512u);
  // A power of two has one bit set, so x & (x - 1) is 0. For example, 4096 & 4095 is 0, but 1536 &
  // 1535 is 1024.
  EXPECT_EQ(space.BytesPerSector & (space.BytesPerSector - 1), 0u);
  EXPECT_GT(space.TotalClusters, 0u);
  EXPECT_LE(space.FreeClusters, space.TotalClusters);
  EXPECT_FALSE(os.FreeSpace("Q:\\", space));
}

TEST(WinDiskPlatform, SetErrorModeAnswersThePreviousMode) {
  WinDiskPlatform os;
  // Each call answers the mode that was in force before it. The last call restores the original,
  // and the check after it confirms that.
  const uint32_t original = os.SetErrorMode(winval::kSemFailCriticalErrors);
  EXPECT_EQ(::GetErrorMode() & winval::kSemFailCriticalErrors, winval::kSemFailCriticalErrors);
  EXPECT_EQ(os.SetErrorMode(0) & winval::kSemFailCriticalErrors, winval::kSemFailCriticalErrors);
  EXPECT_EQ(os.SetErrorMode(original) & winval::kSemFailCriticalErrors, 0u);
  EXPECT_EQ(::GetErrorMode(), original);
}

TEST(WinDiskPlatform, BufferAddressOnlyWhereItFits) {
  WinDiskPlatform os;
  uint8_t buf[16];
#if defined(_WIN64)
  // A 64-bit pointer may not fit the 32-bit result, so 0 is answered.
  EXPECT_EQ(os.BufferAddress(buf), 0u);
#else
  EXPECT_EQ(os.BufferAddress(buf), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buf)));
#endif
}

TEST(Utf8, RoundTripsAndReplacesWhatIsMalformed) {
  // UTF-8 bytes of Persian letters, a space and yeh, compared below with their UTF-16 code points.
  const std::string persian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xdb\x8c";  // "salam" and yeh
  EXPECT_EQ(WidenUtf8(persian), std::wstring(L"\x0633\x0644\x0627\x0645 \x06CC"));
  EXPECT_EQ(NarrowUtf8(WidenUtf8(persian)), persian);
  // The literal is split so that 'b' is not read as part of the \xff escape. 0xFF can never appear
  // in UTF-8, so it becomes U+FFFD.
  EXPECT_EQ(WidenUtf8("a\xff"
                      "b"),
            std::wstring(L"a\xFFFD"
                         L"b"));
  // Empty input gives empty output both ways.
  EXPECT_EQ(WidenUtf8(""), std::wstring());
  EXPECT_EQ(NarrowUtf8(L""), std::string());
}

}  // namespace
}  // namespace qz::win32
