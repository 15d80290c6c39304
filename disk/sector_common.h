// Helpers shared by the two sector units: an owning device handle, sector-size
// checks, the geometry-to-parameters mapping and the Abort/Retry/Ignore box.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "disk/diskio.h"
#include "disk/platform.h"
#include "disk/prompt.h"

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
BoxAnswer AskAbortRetryIgnore(Prompt& prompt, const std::string& caption,
                              const std::string& text);

// A driver-loading failure box: warning icon, OK, caption "Error".
void ShowLoadError(Prompt& prompt, const std::string& text);

// "drv:<drive> LBA:<lba> blocks:<count>", the middle line of the error boxes.
std::string TransferLine(uint32_t drive, uint32_t lba, uint32_t count);

}  // namespace qz
