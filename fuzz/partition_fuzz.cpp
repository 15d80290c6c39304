// An arbitrary physical device: partition table, extended chain, a mount of
// every FAT partition found, and a lost drive at a place named by the input.
//
// Input: the device's bytes (512-byte sectors); the device reaches 8 MiB
// past them, read as zeros.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "disk/disksystem.h"
#include "disk/drivelist.h"
#include "disk/fat.h"
#include "fuzz/fuzz_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace qz;
  fuzz::MemPlatform platform;
  fuzz::MemDevice dev;
  dev.data = data;
  dev.size = size;
  uint64_t sectors = (size + 511) / 512 + 16384;
  dev.total = sectors * 512;
  platform.devices["\\\\.\\PhysicalDrive1"] = dev;
  fuzz::SafePrompt prompt;
  fuzz::StillClock clock;
  fuzz::Latin1 codepage;
  DiskSystem sys(platform, prompt, clock, &codepage);
  sys.pdisk.InitPDiskIO();

  TDevice device(sys);
  device.driver = 0;
  device.drv = 0x81;
  device.InfoFlags = 1;
  device.BytesPerSec = 512;
  device.TotalSec = static_cast<uint32_t>(sectors);

  TDriveList list;
  if (!list.DetectDrives(&device, false)) std::abort();  // sector 0 always reads
  for (int i = 0; i < list.count(); ++i) {
    TCustomDrive* d = list.GetDrive(i);
    if (d == nullptr || d->dev != &device || d->PartOfs >= device.TotalSec) std::abort();
    auto* f = dynamic_cast<TFATdrive*>(d);
    if (f == nullptr) std::abort();
    uint32_t cl = 0, sec = 0, rec = 0;
    TDirEntry e;
    std::string name;
    if (f->RootDir) {
      auto& root = static_cast<TFATDirectory&>(*f->RootDir);
      cl = root.cluster;
      sec = root.sector;
      // The root walk ends within its bound.
      const uint64_t bound = fuzz::WalkRecordBound(*f, cl, sec);
      for (uint64_t n = 0; f->FindNextEntry(cl, sec, rec, e, name, true); ++n)
        if (n >= bound) std::abort();
    }
  }
  // A main table read again from another sector, and a lost drive there.
  if (size >= 8) {
    uint32_t at = (data[size - 4] | data[size - 3] << 8 | data[size - 2] << 16) %
                  static_cast<uint32_t>(sectors + 8);
    list.DetectPartitions(&device, at, 0, true);
    list.DetectPartitions(&device, at, at, true);
    list.AddVirtualDrive(&device, at, at, 0, data[size - 1] & 1);
    if (list.GetDrive(list.count() - 1)->name.size() < 7) std::abort();
  }
  list.clear();
  return 0;
}
