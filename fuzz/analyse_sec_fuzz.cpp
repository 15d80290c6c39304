// An arbitrary device scanned for lost drives: every sector goes through the
// analyser's raw tests and the lost-drive analysis (with the boot-sector
// path of the scan), and every drive found is mounted, walked and read to
// its bounds.
//
// Input: one flag byte, then the device's bytes. Flags: bits 0 and 1 give
// the sector size (512, 1024, 2048, 4096), bit 2 a physical device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "disk/disksystem.h"
#include "disk/fat.h"
#include "disk/fatanalyser.h"
#include "disk/recovery.h"
#include "fuzz/fuzz_disk.h"

namespace {

using namespace qz;

void RawTests(std::span<const uint8_t> s) {
  bool begin = false;
  uint8_t type = 0;
  uint32_t max = 0;
  if (TFATAnalyser::IsFATB(s, begin, type, max)) {
    if (type < 1 || type > 3) std::abort();
    const uint32_t bad = type == 3 ? 0x0FFFFFF0 : type == 2 ? 0xFFF0 : 0xFF0;
    if (max == 0 || max > bad) std::abort();
  }
  uint32_t cluster = 0;
  TFATAnalyser::IsDirB(s, cluster);
  TFATAnalyser::IsRootB(s);
  TFATAnalyser::DirEntriesValidB(s, 0xFFFFFFFF, 0xFFFFFFFF);
  TFATAnalyser::IsBootSecB(s);
  uint32_t recno = 0;
  std::array<uint8_t, 32> rec;
  while (TFATAnalyser::GetNextRecordB(s, recno, rec))
    if (uint64_t{recno} * 32 > s.size()) std::abort();
}

void Walk(TFATdrive& d) {
  if (!d.RootDir) std::abort();
  auto& root = static_cast<TFATDirectory&>(*d.RootDir);
  uint32_t cl = root.cluster, sec = root.sector, rec = 0;
  const uint64_t bound = fuzz::WalkRecordBound(d, cl, sec);
  TDirEntry e;
  std::string name;
  uint64_t seen = 0;
  int files = 0;
  while (d.FindNextEntry(cl, sec, rec, e, name, true)) {
    if (++seen > bound) std::abort();
    if (files++ < 8 && !(e.DIR_Attr & (kAttrDirectory | kAttrVolumeId))) {
      TFATStream s(&d, e.FirstCluster(), std::min<uint32_t>(e.DIR_FileSize, 1 << 16), d.useFAT);
      std::string text;
      s.ReadToString(text, s.size());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const uint32_t sectorSize = 512u << (flags & 3);
  const bool physical = flags & 4;
  fuzz::MemPlatform platform;
  fuzz::MemDevice mem;
  mem.data = data + 1;
  mem.size = size - 1;
  const uint64_t sectors = (mem.size + sectorSize - 1) / sectorSize + 8;
  mem.total = sectors * sectorSize;
  mem.sectorSize = sectorSize;
  const std::string path = physical ? "\\\\.\\PhysicalDrive1" : "\\\\.\\E:";
  platform.devices[path] = mem;
  fuzz::SafePrompt prompt;
  fuzz::StillClock clock;
  fuzz::Latin1 codepage;
  DiskSystem sys(platform, prompt, clock, &codepage);
  sys.pdisk.InitPDiskIO();
  sys.ldisk.InitLDiskIO();
  RecoveryContext ctx(sys, codepage);

  TDevice device(sys);
  device.driver = physical ? 0 : 1;
  device.drv = physical ? 0x81 : 5;
  device.BytesPerSec = static_cast<uint16_t>(sectorSize);
  device.TotalSec = static_cast<uint32_t>(sectors);
  device.Attr = physical ? 0 : 1;

  for (size_t at = 0; at < mem.size; at += sectorSize)
    RawTests(std::span<const uint8_t>(mem.data + at, std::min<size_t>(sectorSize, mem.size - at)));

  TDeviceList list(sys);
  const bool found = device.FindLostDrives(list, 0, device.TotalSec - 1);
  if (found != (ctx.DriveList.count() > 0)) std::abort();
  if (device.CacheInUse() || ctx.StatusDialog.Visible()) std::abort();
  for (auto& drive : ctx.DriveList.drives) {
    auto* d = dynamic_cast<TFATdrive*>(drive.get());
    if (d == nullptr) std::abort();
    if (d->LayoutValid()) Walk(*d);
  }
  return 0;
}
