// Layouts and decoders of the Windows 9x driver calls.
#include "disk/win9x.h"

#include <gtest/gtest.h>

#include <vector>

#include "disk/bytes.h"

namespace qz::win9x {
namespace {

template <size_t N>
std::vector<uint8_t> Bytes(const std::array<uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

TEST(Win9xRegisters, AreSevenLittleEndianWordsInTheirFixedOrder) {
  Registers r{0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, 0x01020304, 0x05060708, 1};
  RegisterBytes raw = EncodeRegisters(r);
  EXPECT_EQ(Bytes(raw),
            (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0xCC, 0xBB,
                                  0xAA, 0x99, 0x00, 0xFF, 0xEE, 0xDD, 0x04, 0x03, 0x02, 0x01,
                                  0x08, 0x07, 0x06, 0x05, 0x01, 0x00, 0x00, 0x00}));
  Registers back = DecodeRegisters(raw);
  EXPECT_EQ(back.EBX, r.EBX);
  EXPECT_EQ(back.EDX, r.EDX);
  EXPECT_EQ(back.ECX, r.ECX);
  EXPECT_EQ(back.EAX, r.EAX);
  EXPECT_EQ(back.EDI, r.EDI);
  EXPECT_EQ(back.ESI, r.ESI);
  EXPECT_EQ(back.Flags, r.Flags);
}

TEST(Win9xPackets, ByteLayouts) {
  EXPECT_EQ(
      Bytes(EncodeExtPacket({0x81, 0x01020304, 1, 0xAABBCCDD, 1})),
      (std::vector<uint8_t>{0x81, 0x04, 0x03, 0x02, 0x01, 0x01, 0xDD, 0xCC, 0xBB, 0xAA, 0x01}));
  EXPECT_EQ(Bytes(EncodeTransferPacket(0x0A0B0C0D, 0x1234, 0x00010200)),
            (std::vector<uint8_t>{0x0D, 0x0C, 0x0B, 0x0A, 0x34, 0x12, 0x00, 0x02, 0x01, 0x00}));
  EXPECT_EQ(Bytes(EncodeCdPacket(3, 0x00000010, 1, 0x00010300)),
            (std::vector<uint8_t>{0x03, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x01, 0x00}));
}

TEST(Win9xBiosParams, DecodesFunction08Answers) {
  struct Case {
    uint32_t ebx, ecx, edx;
    uint32_t spt, cylinders, heads;
    uint8_t type;
  };
  const Case cases[] = {
      {0x04, 0x4F12, 0x0101, 18, 80, 2, 4},               // 1.44 MB floppy
      {0x03, 0x4F0F, 0x0102, 15, 80, 2, 3},               // 1.2 MB
      {0xFFFF0010, 0xFFFF, 0xFE01, 63, 1024, 255, 0x10},  // CL bits 6-7 extend CH
      {0, 0x1041, 0x0000, 1, 273, 1, 0},
      {0, 0x0000, 0x0000, 0, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ecx);
    Registers r;
    r.EBX = c.ebx;
    r.ECX = c.ecx;
    r.EDX = c.edx;
    BiosParams b = DecodeBiosParams(r);
    EXPECT_EQ(b.sectorsPerTrack, c.spt);
    EXPECT_EQ(b.cylinders, c.cylinders);
    EXPECT_EQ(b.heads, c.heads);
    EXPECT_EQ(b.driveType, c.type);
  }
}

TEST(Win9xBiosParams, GiveFloppyOrRemovableRecords) {
  const BiosParams b{18, 80, 2, 4};
  for (auto [drive, type] : {std::pair<uint8_t, uint16_t>{0, 1}, {1, 1}, {2, 2}, {0x7F, 2}}) {
    TDriveParams p;
    ASSERT_TRUE(ParamsFromBios(drive, b, p));
    EXPECT_EQ(p.DriveType, type);
    EXPECT_EQ(p.Removable, 1);
    EXPECT_EQ(p.BytesPerSector, 512u);
    EXPECT_EQ(p.TotalSectors, 2880u);
  }
  TDriveParams p;
  EXPECT_FALSE(ParamsFromBios(0, BiosParams{0, 80, 2, 4}, p));
}

TEST(Win9xExtParams, DecodeTheParameterBuffer) {
  std::array<uint8_t, kExtParamsSize> buf;
  buf.fill(0xCC);
  PrepareExtParams(buf);
  EXPECT_EQ(GetLE16(buf.data()), 30);
  EXPECT_EQ(buf[2], 0);
  PutLE16(buf.data() + 2, 0x0006);
  PutLE32(buf.data() + 4, 1023);
  PutLE32(buf.data() + 8, 255);
  PutLE32(buf.data() + 12, 63);
  PutLE64(buf.data() + 16, 0x123456789ull);
  PutLE16(buf.data() + 24, 2048);
  ExtDriveParams e = DecodeExtParams(buf);
  EXPECT_EQ(e.flags, 6);
  EXPECT_EQ(e.cylinders, 1023u);
  EXPECT_EQ(e.heads, 255u);
  EXPECT_EQ(e.sectorsPerTrack, 63u);
  EXPECT_EQ(e.totalSectors, 0x123456789ull);
  EXPECT_EQ(e.bytesPerSector, 2048);

  TDriveParams p;
  ASSERT_TRUE(ParamsFromExt(e, p));
  EXPECT_EQ(p.DriveType, 2);
  EXPECT_EQ(p.Removable, 1);
  EXPECT_EQ(p.TotalSectors, 0xFFFFFFFFu);  // saturated, not the low 32 bits
  e.flags = 0x0002;
  e.totalSectors = 4000000;
  ASSERT_TRUE(ParamsFromExt(e, p));
  EXPECT_EQ(p.DriveType, 3);
  EXPECT_EQ(p.Removable, 0);
  EXPECT_EQ(p.TotalSectors, 4000000u);
  for (uint16_t bad : {0, 1000, 3072}) {
    e.bytesPerSector = bad;
    EXPECT_FALSE(ParamsFromExt(e, p)) << bad;
  }
}

TEST(Win9xDeviceParams, DriveTypeFromDeviceTypeAndAttributes) {
  struct Case {
    uint8_t deviceType;
    uint16_t attributes;
    uint16_t driveType, removable;
  };
  const Case cases[] = {
      {5, 1, 3, 0}, {5, 0, 3, 1}, {6, 1, 0, 0},  {6, 0, 2, 1},    {9, 1, 0, 0}, {9, 0, 2, 1},
      {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1},  {3, 0, 1, 1},    {4, 0, 1, 1}, {7, 0, 1, 1},
      {8, 0, 1, 1}, {7, 1, 1, 0}, {10, 0, 0, 1}, {0xFF, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.deviceType) + "/" + std::to_string(c.attributes));
    std::array<uint8_t, kDeviceParamsSize> block{};
    block[1] = c.deviceType;
    PutLE16(block.data() + 2, c.attributes);
    PutLE16(block.data() + 4, 977);
    PutLE16(block.data() + 7, 512);
    PutLE16(block.data() + 20, 63);
    PutLE16(block.data() + 22, 16);
    DeviceParams d = DecodeDeviceParams(block);
    EXPECT_EQ(d.deviceType, c.deviceType);
    EXPECT_EQ(d.cylinders, 977);
    EXPECT_EQ(d.bytesPerSector, 512);
    EXPECT_EQ(d.sectorsPerTrack, 63);
    EXPECT_EQ(d.heads, 16);
    TDriveParams p;
    ASSERT_TRUE(ParamsFromDevice(d, p));
    EXPECT_EQ(p.DriveType, c.driveType);
    EXPECT_EQ(p.Removable, c.removable);
    EXPECT_EQ(p.TotalSectors, 977u * 16 * 63);
  }
  DeviceParams d;
  d.bytesPerSector = 0;
  TDriveParams p;
  EXPECT_FALSE(ParamsFromDevice(d, p));
}

}  // namespace
}  // namespace qz::win9x
