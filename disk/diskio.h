// Raw sector access: physical drives by BIOS number (pdiskio) and logical
// drives by drive number (LDISKIO), on the NT family through device files,
// on the Windows 9x family through VWIN32 and two helper drivers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "disk/platform.h"
#include "seams/prompt.h"

namespace qz {

// The geometry answer of both sector units.
struct TDriveParams {
  uint16_t DriveType = 0;  // 0 unknown, 1 floppy, 2 removable, 3 fixed, 4 CD-ROM
  uint16_t Removable = 0;  // 1 when the medium is removable
  uint32_t Cylinders = 0;
  uint32_t Heads = 0;
  uint32_t SectorsPerTrack = 0;
  uint32_t BytesPerSector = 0;
  uint32_t TotalSectors = 0;
};

// Procedures run once when the library unloads, last registered first.
class UnloadList {
 public:
  UnloadList() = default;
  UnloadList(const UnloadList&) = delete;
  UnloadList& operator=(const UnloadList&) = delete;
  ~UnloadList() { RunAll(); }
  void Add(std::function<void()> proc) { procs_.push_back(std::move(proc)); }
  size_t size() const { return procs_.size(); }
  void RunAll() {
    while (!procs_.empty()) {
      auto proc = std::move(procs_.back());
      procs_.pop_back();
      proc();
    }
  }

 private:
  std::vector<std::function<void()>> procs_;
};

// True on the NT platform family.
bool IsNT(DiskPlatform& platform);
// Windows 95 OSR2 or a later member of the 9x family.
bool IsWin95OSR2(DiskPlatform& platform);
// Free bytes of the volume at root ("E:\"); 0 when the query fails.
uint64_t GetFreeDiskSpace(DiskPlatform& platform, const std::string& root);
// The path's first character followed by ":\" (empty for an empty path).
std::string GetDriveRoot(const std::string& path);

enum class Direction { Read, Write };

// pdiskio: physical drives. 0 and 1 are A: and B:, 0x80 + n the n-th hard disk.
class PDiskIO {
 public:
  PDiskIO(DiskPlatform& platform, Prompt& prompt, UnloadList& unload);
  PDiskIO(const PDiskIO&) = delete;
  PDiskIO& operator=(const PDiskIO&) = delete;
  ~PDiskIO();

  // Windows 9x switches; every InitPDiskIO sets them True again.
  bool PDiskUseINT13 = true;
  bool PDiskUseINT13EXT = true;

  void InitPDiskIO();
  // buf must hold count sectors of the drive; a smaller buffer fails the call.
  // With errorDlg a failing chunk asks Abort/Retry/Ignore; an ignored chunk
  // reads as zeros and counts as transferred.
  bool PReadSectors(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf,
                    bool errorDlg);
  bool PWriteSectors(uint8_t drive, uint32_t lba, uint16_t count, std::span<const uint8_t> buf,
                     bool verify, bool errorDlg);
  bool PGetDriveParams(uint8_t drive, TDriveParams& params);
  void ExitPDiskIO();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// LDISKIO: logical drives, 1 = A: to 26 = Z:.
class LDiskIO {
 public:
  LDiskIO(DiskPlatform& platform, Prompt& prompt, UnloadList& unload);
  LDiskIO(const LDiskIO&) = delete;
  LDiskIO& operator=(const LDiskIO&) = delete;
  ~LDiskIO();

  // Windows 9x switch; every InitLDiskIO sets it True again.
  bool LDiskUseINT25 = true;

  void InitLDiskIO();
  // buf must hold count sectors of the volume; a smaller buffer fails the call.
  bool LReadSectors(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf);
  bool LWriteSectors(uint8_t drive, uint32_t lba, uint16_t count, std::span<const uint8_t> buf);
  bool LGetDriveParams(uint8_t drive, TDriveParams& params);
  void ExitLDiskIO();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qz
