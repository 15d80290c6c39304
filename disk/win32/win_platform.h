// The disk platform over Win32: device files, control calls, volume queries.
#pragma once

#include "disk/platform.h"

namespace qz::win32 {

class WinDiskPlatform : public DiskPlatform {
 public:
  // Device paths are ASCII ("\\.\PhysicalDrive0", "\\.\E:"); any other text
  // is taken as UTF-8.
  OsHandle Open(const std::string& path, uint32_t access, uint32_t share, uint32_t disposition,
                uint32_t flags) override;
  void Close(OsHandle h) override;
  bool Seek(OsHandle h, uint64_t offset) override;
  bool Read(OsHandle h, void* buf, uint32_t size, uint32_t& done) override;
  bool Write(OsHandle h, const void* buf, uint32_t size, uint32_t& done) override;
  bool IoControl(OsHandle h, uint32_t code, const void* in, uint32_t inSize, void* out,
                 uint32_t outSize, uint32_t& returned) override;
  // The error code of the last call of this object that failed. It is taken
  // at the failure itself, so that the runtime's own system calls between the
  // failure and the question cannot replace it.
  uint32_t LastError() override { return lastError_; }

  bool OsVersion(OsVersionInfo& out) override;
  uint32_t DriveTypeOf(const std::string& root) override;
  bool VolumeInformation(const std::string& root, VolumeInfo& out) override;
  bool FreeSpace(const std::string& root, FreeSpaceInfo& out) override;
  uint32_t SetErrorMode(uint32_t mode) override;
  uint32_t BufferAddress(void* buf) override;
  bool DeletePath(const std::string& path) override;
  std::string DecimalSeparator() override;

 private:
  bool Fail();
  bool Fail(uint32_t error);

  uint32_t lastError_ = 0;
};

// The two ways of asking for the system version, apart for the tests:
// ntdll's RtlGetVersion (true figures whatever the program's manifest says)
// and GetVersionExW, the fallback when ntdll lacks it.
bool QueryRtlVersion(OsVersionInfo& out);
bool QueryVersionEx(OsVersionInfo& out);

}  // namespace qz::win32
