// A lean in-memory disk platform for the fuzz targets: device paths map to
// byte images (reads past the image's bytes give zeros up to the device's
// size), the geometry call answers from the image, every box is answered
// with its safe choice, and the code page keeps Latin-1. Also the most a
// walk over a volume may return before it has to have ended.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "seams/clock.h"
#include "seams/codepage.h"
#include "disk/devices.h"
#include "disk/disksystem.h"
#include "disk/fat.h"
#include "disk/platform.h"
#include "fuzz/fuzz_codepage.h"
#include "seams/prompt.h"

namespace qz::fuzz {

struct MemDevice {
  const uint8_t* data = nullptr;
  size_t size = 0;     // bytes held
  uint64_t total = 0;  // device size in bytes (at least size)
  uint32_t sectorSize = 512;
  uint32_t mediaType = 11;
};

class MemPlatform : public DiskPlatform {
 public:
  std::map<std::string, MemDevice> devices;

  OsHandle Open(const std::string& path, uint32_t access, uint32_t, uint32_t, uint32_t) override {
    if (!devices.count(path) || (access & winval::kGenericWrite)) {
      error_ = 2;
      return kInvalidHandle;
    }
    OsHandle h = next_++;
    open_[h] = {path, 0};
    return h;
  }
  void Close(OsHandle h) override { open_.erase(h); }
  bool Seek(OsHandle h, uint64_t offset) override {
    auto it = open_.find(h);
    if (it == open_.end()) return false;
    it->second.pos = offset;
    return true;
  }
  bool Read(OsHandle h, void* buf, uint32_t size, uint32_t& done) override {
    done = 0;
    auto it = open_.find(h);
    if (it == open_.end()) return false;
    const MemDevice& d = devices[it->second.path];
    uint64_t pos = it->second.pos;
    uint64_t avail = pos < d.total ? d.total - pos : 0;
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(size, avail));
    auto* out = static_cast<uint8_t*>(buf);
    std::memset(out, 0, n);
    if (pos < d.size) std::memcpy(out, d.data + pos, std::min<uint64_t>(n, d.size - pos));
    it->second.pos += n;
    done = n;
    return true;
  }
  bool Write(OsHandle, const void*, uint32_t, uint32_t& done) override {
    done = 0;
    return false;
  }
  bool IoControl(OsHandle h, uint32_t code, const void*, uint32_t, void* out, uint32_t outSize,
                 uint32_t& returned) override {
    returned = 0;
    auto it = open_.find(h);
    if (it == open_.end()) return false;
    const MemDevice& d = devices[it->second.path];
    if (code == winval::kIoctlStorageCheckVerify) return true;
    if (code != winval::kIoctlDiskGetDriveGeometry || outSize < kDiskGeometrySize) return false;
    DiskGeometry g;
    g.Cylinders = static_cast<int64_t>(d.total / d.sectorSize);
    g.TracksPerCylinder = 1;
    g.SectorsPerTrack = 1;
    g.BytesPerSector = d.sectorSize;
    g.MediaType = d.mediaType;
    EncodeDiskGeometry(g, static_cast<uint8_t*>(out));
    returned = kDiskGeometrySize;
    return true;
  }
  uint32_t LastError() override { return error_; }
  bool OsVersion(OsVersionInfo& out) override {
    out = {6, 1, 7601, winval::kPlatformWin32Nt, ""};
    return true;
  }
  uint32_t DriveTypeOf(const std::string&) override { return winval::kDriveRemovable; }
  bool VolumeInformation(const std::string&, VolumeInfo&) override { return false; }
  bool FreeSpace(const std::string&, FreeSpaceInfo&) override { return false; }
  uint32_t SetErrorMode(uint32_t) override { return 0; }
  uint32_t BufferAddress(void*) override { return 0; }

 private:
  struct OpenFile {
    std::string path;
    uint64_t pos;
  };
  std::map<OsHandle, OpenFile> open_;
  OsHandle next_ = 100;
  uint32_t error_ = 0;
};

class SafePrompt : public Prompt {
 public:
  size_t shown = 0;
  BoxAnswer Show(BoxIcon, BoxButtons buttons, const std::string&, const std::string&) override {
    ++shown;
    switch (buttons) {
      case BoxButtons::AbortRetryIgnore:
        return BoxAnswer::Abort;
      case BoxButtons::YesNo:
      case BoxButtons::YesNoAll:
        return BoxAnswer::No;
      default:
        return BoxAnswer::Ok;
    }
  }
};

class StillClock : public TickClock {
 public:
  uint32_t TickCount() override { return 1000; }
};

// The most records a directory walk from (cluster, sector) returns: a fixed
// run ends with the volume, a chain after ChainLimit() cluster steps. A walk
// that returns more has not ended as it must.
inline uint64_t WalkRecordBound(const TFATdrive& d, uint32_t cluster, uint32_t sector) {
  if (cluster == 0) {
    const uint64_t perSector = d.BytesPerSector() / 32;
    return sector < d.TotSec ? (uint64_t{d.TotSec} - sector) * perSector : 0;
  }
  return (d.ChainLimit() + 1) * (d.BytesPerCluster() / 32);
}

// The same for a whole-sector walk.
inline uint64_t SectorWalkBound(const TFATdrive& d, uint32_t cluster, uint32_t sector) {
  if (cluster == 0) return sector < d.TotSec ? uint64_t{d.TotSec} - sector : 0;
  return (d.ChainLimit() + 1) * d.BootSec.BPB_SecPerClus;
}

// A lettered removable volume E: over an image, with `extra` zero bytes
// past it; its sector size is the one the image's boot sector claims (1024,
// 2048 or 4096), else 512.
struct VolumeBed {
  VolumeBed(const uint8_t* image, size_t imageSize, uint64_t extra) {
    uint32_t sectorSize = 512;
    if (imageSize >= 13) {
      uint32_t claimed = image[11] | (image[12] << 8);
      if (claimed == 1024 || claimed == 2048 || claimed == 4096) sectorSize = claimed;
    }
    MemDevice mem;
    mem.data = image;
    mem.size = imageSize;
    uint64_t sectors = (imageSize + sectorSize - 1) / sectorSize + extra / sectorSize;
    if (sectors == 0) sectors = 1;
    mem.total = sectors * sectorSize;
    mem.sectorSize = sectorSize;
    platform.devices["\\\\.\\E:"] = mem;
    sys.ldisk.InitLDiskIO();
    device.driver = 1;
    device.drv = 5;
    device.Attr = 1;
    device.BytesPerSec = static_cast<uint16_t>(sectorSize);
    device.TotalSec = static_cast<uint32_t>(sectors);
  }
  MemPlatform platform;
  SafePrompt prompt;
  StillClock clock;
  Latin1 codepage;
  DiskSystem sys{platform, prompt, clock, &codepage};
  TDevice device{sys};
};

}  // namespace qz::fuzz
