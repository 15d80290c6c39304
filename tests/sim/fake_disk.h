// Image-file devices behind the disk platform seam. Each device path
// ("\\.\PhysicalDrive1", "\\.\E:") maps to an in-memory image with its own
// sector size and geometry; sectors can be made to fail; every call is logged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "disk/platform.h"
#include "tests/sim/virtual_clock.h"

namespace qz::sim {

struct FakeDevice {
  std::vector<uint8_t> data;
  uint32_t sectorSize = 512;
  bool geometryOk = true;     // the geometry control call succeeds
  bool checkVerifyOk = true;  // the media check succeeds
  bool openFails = false;
  bool readOnly = false;  // opens for writing fail
  uint32_t geometryError = winval::kErrorNotSupported;
  DiskGeometry geometry;              // filled from the size unless set explicitly
  std::set<uint64_t> failingSectors;  // reads (and writes) touching them fail
  uint32_t readCostMs = 0;            // virtual time each read call takes
  uint32_t readsPerMs = 0;            // or: the clock moves 1 ms after every this many reads
  uint32_t maxReadBytes = 0;          // a read delivers at most this many bytes (0: no limit)
  uint32_t readsDone = 0;
  uint32_t writesDone = 0;
};

class FakeDiskPlatform : public DiskPlatform {
 public:
  explicit FakeDiskPlatform(VirtualClock* clock = nullptr) : clock_(clock) {}

  // Adds a device of `sectors` sectors; geometry 1 head, 1 track per cylinder
  // set, media type as given (12 fixed, 11 removable, 1..10/13..22 floppy).
  FakeDevice& AddDevice(const std::string& path, uint64_t sectors, uint32_t sectorSize = 512,
                        uint32_t mediaType = 11);
  FakeDevice* Device(const std::string& path);
  // Takes a device away (a volume pulled out): handles still open on it fail
  // from now on.
  void RemoveDevice(const std::string& path);

  // Volume-level answers by root ("E:\").
  std::map<std::string, uint32_t> driveTypes;      // missing: kDriveNoRootDir
  std::map<std::string, VolumeInfo> volumes;       // missing: query fails
  std::map<std::string, FreeSpaceInfo> freeSpace;  // missing: query fails
  OsVersionInfo version{6, 1, 7601, winval::kPlatformWin32Nt, ""};
  bool versionOk = true;
  uint32_t errorMode = 0;

  // Control calls the fake does not know (Windows 9x drivers) go here.
  using IoHook =
      std::function<bool(const std::string& path, uint32_t code, const void* in, uint32_t inSize,
                         void* out, uint32_t outSize, uint32_t& returned)>;
  IoHook ioHook;
  // Paths that open without being a disk device (drivers); opening any other
  // unknown path fails with error 2.
  std::set<std::string> extraPaths;

  // Windows 9x packets carry 32-bit buffer addresses: the fake hands out tokens.
  uint32_t BufferAddress(void* buf) override;
  void* ResolveAddress(uint32_t address) const;
  // True: BufferAddress answers 0, as on a platform that cannot give addresses.
  bool noBufferAddresses = false;

  // Lets a control-call hook report its failure code.
  void SetLastError(uint32_t error) { lastError_ = error; }
  // Logged as "delete PATH"; answers whether the path is one of extraPaths.
  bool DeletePath(const std::string& path) override;

  std::vector<std::string> log;  // "open PATH r|w|0 share=N flags=X", "seek N", ...
  size_t OpenHandles() const { return handles_.size(); }

  OsHandle Open(const std::string& path, uint32_t access, uint32_t share, uint32_t disposition,
                uint32_t flags) override;
  void Close(OsHandle h) override;
  bool Seek(OsHandle h, uint64_t offset) override;
  bool Read(OsHandle h, void* buf, uint32_t size, uint32_t& done) override;
  bool Write(OsHandle h, const void* buf, uint32_t size, uint32_t& done) override;
  bool IoControl(OsHandle h, uint32_t code, const void* in, uint32_t inSize, void* out,
                 uint32_t outSize, uint32_t& returned) override;
  uint32_t LastError() override { return lastError_; }
  bool OsVersion(OsVersionInfo& out) override;
  uint32_t DriveTypeOf(const std::string& root) override;
  bool VolumeInformation(const std::string& root, VolumeInfo& out) override;
  bool FreeSpace(const std::string& root, FreeSpaceInfo& out) override;
  uint32_t SetErrorMode(uint32_t mode) override;
  std::string DecimalSeparator() override { return decimalSeparator; }
  std::string decimalSeparator = ".";

 private:
  struct OpenFile {
    std::string path;
    uint32_t access = 0;
    uint64_t pos = 0;
  };
  bool Touches(const FakeDevice& d, uint64_t pos, uint32_t size) const;
  // The open file behind h; null (invalid handle) when h is not open.
  OpenFile* FindOpen(OsHandle h);
  // The start of a read or write (`what`): logged with its size, nothing
  // done yet, and the device h moves data of with this access, with h's
  // open file in f; null (the error set) when h has none or was not opened
  // for it.
  FakeDevice* BeginTransfer(const char* what, OsHandle h, uint32_t size, uint32_t access,
                            uint32_t& done, OpenFile*& f);
  // A volume-level answer by root; a root without one is not ready.
  template <typename T>
  bool AnswerFor(const std::map<std::string, T>& answers, const std::string& root, T& out);

  VirtualClock* clock_;
  std::map<std::string, std::unique_ptr<FakeDevice>> devices_;
  std::map<OsHandle, OpenFile> handles_;
  OsHandle next_ = 100;
  uint32_t lastError_ = 0;
  std::vector<void*> addresses_;
};

}  // namespace qz::sim
