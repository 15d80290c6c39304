#include "tests/win/volume/stick_geometry.h"

#include <vector>

#include "disk/bytes.h"

namespace qz::win32::test {

std::optional<uint32_t> FatVolumeSectors(const uint8_t* s, uint32_t size) {
  if (s == nullptr || size < 512 || s[510] != 0x55 || s[511] != 0xAA) return std::nullopt;
  if (s[0] != 0xEB && s[0] != 0xE9) return std::nullopt;
  const uint32_t bytes_per_sector = GetLE16(s + 11);
  if (bytes_per_sector < 512 || bytes_per_sector > 4096 ||
      (bytes_per_sector & (bytes_per_sector - 1)) != 0)
    return std::nullopt;
  const uint32_t total = GetLE16(s + 19) != 0 ? GetLE16(s + 19) : GetLE32(s + 32);
  const uint64_t sectors = uint64_t{total} * (bytes_per_sector / kStickSectorSize);
  if (sectors == 0 || sectors > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(sectors);
}

DiskGeometry StickGeometry(uint32_t sectors) {
  DiskGeometry g;
  g.Cylinders = sectors;
  g.MediaType = kRemovableMedia;
  g.TracksPerCylinder = 1;
  g.SectorsPerTrack = 1;
  g.BytesPerSector = kStickSectorSize;
  return g;
}

OsHandle StickGeometryPlatform::Open(const std::string& path, uint32_t access, uint32_t share,
                                     uint32_t disposition, uint32_t flags) {
  const OsHandle h = system_.Open(path, access, share, disposition, flags);
  if (h != kInvalidHandle) paths_[h] = path;
  return h;
}

void StickGeometryPlatform::Close(OsHandle h) {
  paths_.erase(h);
  system_.Close(h);
}

bool StickGeometryPlatform::IoControl(OsHandle h, uint32_t code, const void* in, uint32_t inSize,
                                      void* out, uint32_t outSize, uint32_t& returned) {
  if (system_.IoControl(h, code, in, inSize, out, outSize, returned)) return true;
  if (code != winval::kIoctlDiskGetDriveGeometry ||
      system_.LastError() != winval::kErrorNotSupported || out == nullptr ||
      outSize < kDiskGeometrySize)
    return false;
  const auto path = paths_.find(h);
  if (path == paths_.end()) return false;
  const std::optional<uint32_t> sectors = VolumeSectors(path->second);
  if (!sectors) return false;
  EncodeDiskGeometry(StickGeometry(*sectors), static_cast<uint8_t*>(out));
  returned = kDiskGeometrySize;
  ++answered_;
  return true;
}

std::optional<uint32_t> StickGeometryPlatform::VolumeSectors(const std::string& path) {
  const OsHandle h =
      reader_.Open(path, winval::kGenericRead, winval::kShareRead | winval::kShareWrite,
                   winval::kOpenExisting, 0);
  if (h == kInvalidHandle) return std::nullopt;
  std::vector<uint8_t> boot(kStickSectorSize);
  uint32_t done = 0;
  const bool read = reader_.Seek(h, 0) &&
                    reader_.Read(h, boot.data(), static_cast<uint32_t>(boot.size()), done) &&
                    done == boot.size();
  reader_.Close(h);
  if (!read) return std::nullopt;
  return FatVolumeSectors(boot.data(), static_cast<uint32_t>(boot.size()));
}

}  // namespace qz::win32::test
