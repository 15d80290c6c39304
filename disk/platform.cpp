/*
 * Converts the 24-byte geometry record between raw little-endian bytes and DiskGeometry. Cylinders
 * sit at offset 0 as 64 bits, then media type, tracks, sectors and bytes per sector as 32-bit
 * fields at 8, 12, 16 and 20.
 */
#include "disk/platform.h"

#include "disk/bytes.h"

namespace qz {

bool DecodeDiskGeometry(const uint8_t* data, uint32_t size, DiskGeometry& out) {
  // A null or short answer fails and leaves out unchanged.
  if (data == nullptr || size < kDiskGeometrySize) return false;
  out.Cylinders = static_cast<int64_t>(GetLE64(data));
  out.MediaType = GetLE32(data + 8);
  out.TracksPerCylinder = GetLE32(data + 12);
  out.SectorsPerTrack = GetLE32(data + 16);
  out.BytesPerSector = GetLE32(data + 20);
  return true;
}

void EncodeDiskGeometry(const DiskGeometry& g, uint8_t out[kDiskGeometrySize]) {
  PutLE64(out, static_cast<uint64_t>(g.Cylinders));
  PutLE32(out + 8, g.MediaType);
  PutLE32(out + 12, g.TracksPerCylinder);
  PutLE32(out + 16, g.SectorsPerTrack);
  PutLE32(out + 20, g.BytesPerSector);
}

}  // namespace qz
