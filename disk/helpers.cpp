// Platform tests, free space and drive roots, and the helpers shared by the
// two sector units.
#include <string>

#include "disk/diskio.h"
#include "disk/sector_common.h"

namespace qz {

bool IsNT(DiskPlatform& platform) {
  OsVersionInfo v;
  // False when the version cannot be read.
  return platform.OsVersion(v) && v.PlatformId == winval::kPlatformWin32Nt;
}

namespace {
std::string TrimBlanks(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  // Only spaces are trimmed; an all-blank or empty text gives an empty one.
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}
}  // namespace

bool IsWin95OSR2(DiskPlatform& platform) {
  OsVersionInfo v;
  if (!platform.OsVersion(v) || v.PlatformId != winval::kPlatformWin32Windows) return false;
  // Any 9x version above 3 with a nonzero minor counts, for example 4.10. Version 4.0 counts only
  // when its service text, once trimmed, is exactly "B".
  if (v.MajorVersion > 3 && v.MinorVersion != 0) return true;
  return v.MajorVersion == 4 && v.MinorVersion == 0 && TrimBlanks(v.CSDVersion) == "B";
}

uint64_t GetFreeDiskSpace(DiskPlatform& platform, const std::string& root) {
  FreeSpaceInfo f;
  // 0 when the query fails. A product too big for 64 bits saturates to UINT64_MAX.
  if (!platform.FreeSpace(root, f)) return 0;
  uint64_t clusterBytes = static_cast<uint64_t>(f.SectorsPerCluster) * f.BytesPerSector;
  uint64_t total = 0;
  if (__builtin_mul_overflow(clusterBytes, static_cast<uint64_t>(f.FreeClusters), &total))
    return UINT64_MAX;
  return total;
}

std::string GetDriveRoot(const std::string& path) {
  if (path.empty()) return {};
  // Takes only the first character: "D:\data" gives "D:\".
  return std::string(1, path[0]) + ":\\";
}

void SectorUnitBase::Renew(std::function<void()> exit) {
  // Any held handle is closed and the platform is asked again. The exit hook is registered only on
  // the first call.
  handle_.reset();
  isNT = IsNT(platform);
  if (exitRegistered_) return;
  exitRegistered_ = true;
  unload_.Add([weak = std::weak_ptr<int>(alive_), exit = std::move(exit)] {
    // The hook holds only a weak reference, so exit runs only while alive_ still owns its object.
    if (weak.lock()) exit();
  });
}

bool SectorUnitBase::Holds(uint8_t drive, Direction dir) {
  if (handle_.valid() && handleDrive_ == drive && handleDirection_ == dir) return true;
  // A handle for another drive or direction is closed here, so at most one is held at a time.
  handle_.reset();
  return false;
}

void SectorUnitBase::Hold(DeviceHandle h, uint8_t drive, Direction dir) {
  handle_ = std::move(h);
  handleDrive_ = drive;
  handleDirection_ = dir;
}

uint8_t* SectorUnitBase::TransferBuffer() {
  // Allocated at first use and kept for later transfers.
  if (transfer_.empty()) transfer_.resize(kTransferBufferSize);
  return transfer_.data();
}

uint32_t SaturatedProduct32(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t ab = 0, abc = 0;
  // Example: 1024 x 255 x 63 = 16450560 fits. Any overflow, or a product above 2^32 - 1, gives
  // UINT32_MAX.
  if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc) || abc > UINT32_MAX)
    return UINT32_MAX;
  return static_cast<uint32_t>(abc);
}

void ApplyMediaType(uint32_t mediaType, TDriveParams& params) {
  if ((mediaType >= 1 && mediaType <= 10) || (mediaType >= 13 && mediaType <= 22)) {
    params.DriveType = 1;  // floppy formats
    params.Removable = 1;
  } else if (mediaType == 11) {
    params.DriveType = 2;  // removable media
    params.Removable = 1;
  } else if (mediaType == 12) {
    params.DriveType = 3;  // fixed media
    params.Removable = 0;
  } else {
    params.DriveType = 0;
    params.Removable = 0;
  }
}

bool ParamsFromGeometry(const DiskGeometry& g, TDriveParams& params) {
  if (!ValidSectorSize(g.BytesPerSector)) return false;
  TDriveParams p;
  // A negative cylinder count becomes 0. Cylinders keeps only the low 32 bits, while TotalSectors
  // is computed from the full count and saturates.
  uint64_t cylinders = g.Cylinders < 0 ? 0 : static_cast<uint64_t>(g.Cylinders);
  p.Cylinders = static_cast<uint32_t>(cylinders);
  p.Heads = g.TracksPerCylinder;
  p.SectorsPerTrack = g.SectorsPerTrack;
  p.BytesPerSector = g.BytesPerSector;
  p.TotalSectors = SaturatedProduct32(cylinders, g.TracksPerCylinder, g.SectorsPerTrack);
  ApplyMediaType(g.MediaType, p);
  // params changes only on success.
  params = p;
  return true;
}

bool QueryGeometry(DiskPlatform& platform, OsHandle h, DiskGeometry& g) {
  uint8_t raw[kDiskGeometrySize] = {};
  uint32_t returned = 0;
  if (!platform.IoControl(h, winval::kIoctlDiskGetDriveGeometry, nullptr, 0, raw, sizeof raw,
                          returned))
    return false;
  // A reply shorter than the geometry record is refused.
  if (returned < kDiskGeometrySize) return false;
  return DecodeDiskGeometry(raw, kDiskGeometrySize, g);
}

TDriveParams CdromParams() {
  TDriveParams p;
  p.DriveType = 4;
  p.Removable = 1;
  p.BytesPerSector = kCdSectorSize;
  return p;
}

BoxAnswer AskAbortRetryIgnore(Prompt& prompt, const std::string& caption, const std::string& text) {
  return prompt.Show(BoxIcon::Warning, BoxButtons::AbortRetryIgnore, caption, text);
}

void ShowLoadError(Prompt& prompt, const std::string& text) {
  prompt.Show(BoxIcon::Warning, BoxButtons::Ok, "Error", text);
}

std::string TransferLine(uint32_t drive, uint32_t lba, uint32_t count) {
  // Example: drive 3, LBA 100 and 8 sectors give "drv:3 LBA:100 blocks:8".
  return "drv:" + std::to_string(drive) + " LBA:" + std::to_string(lba) +
         " blocks:" + std::to_string(count);
}

}  // namespace qz
