// The disk layer's view of the operating system: device files, control
// calls, volume queries. The Windows build passes these straight to Win32;
// the tests back them with image files.
#pragma once

#include <cstdint>
#include <string>

namespace qz {

using OsHandle = std::intptr_t;
constexpr OsHandle kInvalidHandle = -1;

// Win32 values that cross this seam unchanged.
namespace winval {
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kShareRead = 0x1;
constexpr uint32_t kShareWrite = 0x2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kAttributeNormal = 0x80;
constexpr uint32_t kFlagWriteThrough = 0x80000000u;
constexpr uint32_t kFlagDeleteOnClose = 0x04000000u;

constexpr uint32_t kIoctlDiskGetDriveGeometry = 0x00070000u;
constexpr uint32_t kIoctlStorageCheckVerify = 0x002D4800u;

constexpr uint32_t kDriveUnknown = 0;
constexpr uint32_t kDriveNoRootDir = 1;
constexpr uint32_t kDriveRemovable = 2;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kDriveRemote = 4;
constexpr uint32_t kDriveCdrom = 5;
constexpr uint32_t kDriveRamdisk = 6;

constexpr uint32_t kSemFailCriticalErrors = 0x0001;

constexpr uint32_t kPlatformWin32Windows = 1;  // Windows 9x family
constexpr uint32_t kPlatformWin32Nt = 2;

constexpr uint32_t kErrorNotSupported = 50;
}  // namespace winval

// The 24-byte DISK_GEOMETRY record as the geometry control call returns it.
struct DiskGeometry {
  int64_t Cylinders = 0;
  uint32_t MediaType = 0;
  uint32_t TracksPerCylinder = 0;
  uint32_t SectorsPerTrack = 0;
  uint32_t BytesPerSector = 0;
};
constexpr uint32_t kDiskGeometrySize = 24;

// Fills a geometry record from the raw bytes of a control call's answer.
bool DecodeDiskGeometry(const uint8_t* data, uint32_t size, DiskGeometry& out);
// Lays a geometry record out as the control call would (used by fakes).
void EncodeDiskGeometry(const DiskGeometry& g, uint8_t out[kDiskGeometrySize]);

struct OsVersionInfo {
  uint32_t MajorVersion = 0;
  uint32_t MinorVersion = 0;
  uint32_t BuildNumber = 0;
  uint32_t PlatformId = 0;
  std::string CSDVersion;  // service text, e.g. " B" on Windows 95 OSR2
};

struct VolumeInfo {
  std::string Label;
  std::string FileSystem;
  uint32_t Serial = 0;
};

struct FreeSpaceInfo {
  uint32_t SectorsPerCluster = 0;
  uint32_t BytesPerSector = 0;
  uint32_t FreeClusters = 0;
  uint32_t TotalClusters = 0;
};

class DiskPlatform {
 public:
  virtual ~DiskPlatform() = default;

  // Device or file open; kInvalidHandle on failure (LastError tells why).
  virtual OsHandle Open(const std::string& path, uint32_t access, uint32_t share,
                        uint32_t disposition, uint32_t flags) = 0;
  virtual void Close(OsHandle h) = 0;
  // Absolute file pointer move.
  virtual bool Seek(OsHandle h, uint64_t offset) = 0;
  virtual bool Read(OsHandle h, void* buf, uint32_t size, uint32_t& done) = 0;
  virtual bool Write(OsHandle h, const void* buf, uint32_t size, uint32_t& done) = 0;
  virtual bool IoControl(OsHandle h, uint32_t code, const void* in, uint32_t inSize, void* out,
                         uint32_t outSize, uint32_t& returned) = 0;
  virtual uint32_t LastError() = 0;

  virtual bool OsVersion(OsVersionInfo& out) = 0;
  virtual uint32_t DriveTypeOf(const std::string& root) = 0;
  virtual bool VolumeInformation(const std::string& root, VolumeInfo& out) = 0;
  virtual bool FreeSpace(const std::string& root, FreeSpaceInfo& out) = 0;
  // Sets the process's error mode; answers the previous one.
  virtual uint32_t SetErrorMode(uint32_t mode) = 0;

  // The user locale's decimal separator (size texts of the device list).
  virtual std::string DecimalSeparator() { return "."; }

  // The 32-bit address that a Windows 9x driver packet carries for a buffer.
  // 0 where the platform cannot give one (every 64-bit build).
  virtual uint32_t BufferAddress(void* buf) = 0;

  // Deletes a file; on Windows 9x deleting "\\.\NAME" unloads a dynamically
  // loaded driver. Platforms without the notion answer false.
  virtual bool DeletePath(const std::string& path) { return false; }
};

}  // namespace qz
