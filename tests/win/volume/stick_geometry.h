// A disk platform for the box-volume suite: the Windows one, except that a
// geometry call that Wine refuses (it answers no volume's geometry) is
// answered as Windows answers it for a USB stick: removable media, 512-byte
// sectors, and as many sectors as the FAT volume on the device holds. Every
// other call, and every geometry call that the system answers, goes to the
// Windows platform unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "disk/platform.h"
#include "disk/win32/win_platform.h"

namespace qz::win32::test {

// The MEDIA_TYPE of removable media other than floppies.
constexpr uint32_t kRemovableMedia = 11;
constexpr uint32_t kStickSectorSize = 512;

// The size in 512-byte sectors of the FAT volume whose boot sector this is;
// none when it is no FAT boot sector.
std::optional<uint32_t> FatVolumeSectors(const uint8_t* sector, uint32_t size);

// The geometry of a stick of `sectors` 512-byte sectors: one head and one
// sector per track, so that the cylinders count the sectors exactly.
DiskGeometry StickGeometry(uint32_t sectors);

class StickGeometryPlatform : public DiskPlatform {
 public:
  explicit StickGeometryPlatform(DiskPlatform& system) : system_(system) {}

  OsHandle Open(const std::string& path, uint32_t access, uint32_t share, uint32_t disposition,
                uint32_t flags) override;
  void Close(OsHandle h) override;
  bool Seek(OsHandle h, uint64_t offset) override { return system_.Seek(h, offset); }
  bool Read(OsHandle h, void* buf, uint32_t size, uint32_t& done) override {
    return system_.Read(h, buf, size, done);
  }
  bool Write(OsHandle h, const void* buf, uint32_t size, uint32_t& done) override {
    return system_.Write(h, buf, size, done);
  }
  bool IoControl(OsHandle h, uint32_t code, const void* in, uint32_t inSize, void* out,
                 uint32_t outSize, uint32_t& returned) override;
  uint32_t LastError() override { return system_.LastError(); }

  bool OsVersion(OsVersionInfo& out) override { return system_.OsVersion(out); }
  uint32_t DriveTypeOf(const std::string& root) override { return system_.DriveTypeOf(root); }
  bool VolumeInformation(const std::string& root, VolumeInfo& out) override {
    return system_.VolumeInformation(root, out);
  }
  bool FreeSpace(const std::string& root, FreeSpaceInfo& out) override {
    return system_.FreeSpace(root, out);
  }
  uint32_t SetErrorMode(uint32_t mode) override { return system_.SetErrorMode(mode); }
  std::string DecimalSeparator() override { return system_.DecimalSeparator(); }
  uint32_t BufferAddress(void* buf) override { return system_.BufferAddress(buf); }
  bool DeletePath(const std::string& path) override { return system_.DeletePath(path); }

  // How many refused geometry calls were answered.
  int answered() const { return answered_; }

 private:
  // The stick's size, from the boot sector read through a handle of its own
  // (so that the system platform's last error stays the refusal's).
  std::optional<uint32_t> VolumeSectors(const std::string& path);

  DiskPlatform& system_;
  WinDiskPlatform reader_;
  std::map<OsHandle, std::string> paths_;  // open handles and what they opened
  int answered_ = 0;
};

}  // namespace qz::win32::test
