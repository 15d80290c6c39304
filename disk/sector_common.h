// Helpers shared by the two sector units: an owning device handle, the parts
// of a unit both keep, sector-size checks, the geometry-to-parameters mapping
// and the Abort/Retry/Ignore box.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "disk/diskio.h"
#include "disk/platform.h"
#include "seams/prompt.h"

namespace qz {

// Owns one platform handle and closes it when replaced or destroyed.
class DeviceHandle {
 public:
  DeviceHandle() = default;
  DeviceHandle(DiskPlatform& platform, OsHandle h) : platform_(&platform), h_(h) {}
  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;
  DeviceHandle(DeviceHandle&& o) noexcept
      : platform_(o.platform_), h_(std::exchange(o.h_, kInvalidHandle)) {}
  DeviceHandle& operator=(DeviceHandle&& o) noexcept {
    if (this != &o) {
      reset();
      platform_ = o.platform_;
      h_ = std::exchange(o.h_, kInvalidHandle);
    }
    return *this;
  }
  ~DeviceHandle() { reset(); }

  bool valid() const { return h_ != kInvalidHandle; }
  OsHandle get() const { return h_; }
  void reset() {
    if (valid() && platform_ != nullptr) platform_->Close(h_);
    h_ = kInvalidHandle;
  }

 private:
  DiskPlatform* platform_ = nullptr;
  OsHandle h_ = kInvalidHandle;
};

constexpr uint32_t kTransferBufferSize = 65536;

// What both sector units keep: their platform services, the family test, the
// device handle held between NT transfers and the staging buffer.
class SectorUnitBase {
 public:
  SectorUnitBase(DiskPlatform& platform, Prompt& prompt, UnloadList& unload)
      : platform(platform), prompt(prompt), isNT(IsNT(platform)), unload_(unload) {}
  SectorUnitBase(const SectorUnitBase&) = delete;
  SectorUnitBase& operator=(const SectorUnitBase&) = delete;

  DiskPlatform& platform;
  Prompt& prompt;
  bool isNT;

  // The start of every initialisation: the held handle is closed, the
  // platform family asked again, and exit registered with the unload list
  // the first time (it runs only while this unit still exists).
  void Renew(std::function<void()> exit);

  // True when the handle held is for this drive and direction; any other is
  // closed.
  bool Holds(uint8_t drive, Direction dir);
  // Keeps h for the next transfers of this drive and direction.
  void Hold(DeviceHandle h, uint8_t drive, Direction dir);
  OsHandle Held() const { return handle_.get(); }
  void DropHandle() { handle_.reset(); }

  // kTransferBufferSize bytes, allocated on first use.
  uint8_t* TransferBuffer();

 private:
  UnloadList& unload_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool exitRegistered_ = false;
  DeviceHandle handle_;
  uint8_t handleDrive_ = 0;
  Direction handleDirection_ = Direction::Read;
  std::vector<uint8_t> transfer_;
};

// A unit's inner part, with the unit whose switches it reads.
template <typename Unit>
struct SectorUnit : SectorUnitBase {
  SectorUnit(Unit& self, DiskPlatform& platform, Prompt& prompt, UnloadList& unload)
      : SectorUnitBase(platform, prompt, unload), self(self) {}
  Unit& self;
};

// Sector sizes by drive number, as a driver reported them.
class SectorSizeMemo {
 public:
  // The size remembered for the drive, else the one ask gives (remembered
  // when ask succeeds); false when there is none.
  template <typename Ask>
  bool Get(uint8_t drive, uint32_t& size, Ask&& ask) {
    if (auto it = sizes_.find(drive); it != sizes_.end()) {
      size = it->second;
      return true;
    }
    uint32_t asked = 0;
    if (!ask(asked)) return false;
    size = sizes_[drive] = asked;
    return true;
  }
  void Set(uint8_t drive, uint32_t size) { sizes_[drive] = size; }
  void clear() { sizes_.clear(); }

 private:
  std::map<uint8_t, uint32_t> sizes_;
};

// The access an NT device handle is opened with for one direction.
inline uint32_t AccessFor(Direction dir) {
  return dir == Direction::Read ? winval::kGenericRead : winval::kGenericWrite;
}
constexpr uint32_t kDefaultSectorSize = 512;
constexpr uint32_t kCdSectorSize = 2048;

// A usable sector size: a power of two no larger than the transfer buffer.
inline bool ValidSectorSize(uint32_t size) {
  return size != 0 && (size & (size - 1)) == 0 && size <= kTransferBufferSize;
}

// a x b x c, or 0xFFFFFFFF when the product does not fit in 32 bits.
uint32_t SaturatedProduct32(uint64_t a, uint64_t b, uint64_t c);

// DriveType and Removable for a system media type (DISK_GEOMETRY.MediaType).
void ApplyMediaType(uint32_t mediaType, TDriveParams& params);

// The parameter record of a geometry answer; false when its sector size is
// not usable.
bool ParamsFromGeometry(const DiskGeometry& g, TDriveParams& params);

// The geometry control call on an open handle; false unless the whole
// 24-byte record came back.
bool QueryGeometry(DiskPlatform& platform, OsHandle h, DiskGeometry& g);

// The record both units answer for a CD-ROM drive.
TDriveParams CdromParams();

// The transfer-error box of the physical and CD-ROM paths: warning icon,
// Abort, Retry and Ignore.
BoxAnswer AskAbortRetryIgnore(Prompt& prompt, const std::string& caption, const std::string& text);

// A driver-loading failure box: warning icon, OK, caption "Error".
void ShowLoadError(Prompt& prompt, const std::string& text);

// "drv:<drive> LBA:<lba> blocks:<count>", the middle line of the error boxes.
std::string TransferLine(uint32_t drive, uint32_t lba, uint32_t count);

}  // namespace qz
