#include "disk/platform.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(DiskGeometryRecord, RoundTripsThe24ByteLayout) {
  DiskGeometry g;
  g.Cylinders = 0x123456789A;
  g.MediaType = 12;
  g.TracksPerCylinder = 255;
  g.SectorsPerTrack = 63;
  g.BytesPerSector = 4096;
  uint8_t raw[kDiskGeometrySize];
  EncodeDiskGeometry(g, raw);
  EXPECT_EQ(raw[0], 0x9A);
  EXPECT_EQ(raw[8], 12);
  EXPECT_EQ(raw[21], 0x10);  // 4096 little-endian at offset 20
  DiskGeometry back;
  ASSERT_TRUE(DecodeDiskGeometry(raw, sizeof raw, back));
  EXPECT_EQ(back.Cylinders, g.Cylinders);
  EXPECT_EQ(back.MediaType, 12u);
  EXPECT_EQ(back.TracksPerCylinder, 255u);
  EXPECT_EQ(back.SectorsPerTrack, 63u);
  EXPECT_EQ(back.BytesPerSector, 4096u);
  EXPECT_FALSE(DecodeDiskGeometry(raw, kDiskGeometrySize - 1, back));
}

}  // namespace
}  // namespace qz
