// The disk layer's process-wide state: the platform services it runs on,
// both sector units and the read-ahead cache shared by all devices.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "seams/clock.h"
#include "seams/codepage.h"
#include "disk/diskio.h"
#include "disk/platform.h"
#include "seams/prompt.h"

namespace qz {

class TDevice;
struct RecoveryContext;

// One read-ahead line: consecutive sectors of one device.
struct TCacheLine {
  static constexpr uint32_t kDataSize = 2097152;  // 2 MiB
  const TDevice* Device = nullptr;
  uint8_t Score = 0;  // 0 to 15
  uint32_t FirstSec = 0;
  uint32_t LastSec = 0;
  std::unique_ptr<uint8_t[]> Data;  // kDataSize bytes, allocated on first fill
};

struct DeviceCache {
  static constexpr int kLines = 4;
  std::array<TCacheLine, kLines> lines;
  // Off at load; set from the options (EnableCache).
  bool DeviceCacheEnabled = false;

  // Empties every line (the unit's initialisation).
  void InitDevices() {
    for (auto& l : lines) {
      l.Device = nullptr;
      l.Score = 0;
    }
    DeviceCacheEnabled = false;
  }
};

class DiskSystem {
 public:
  DiskSystem(DiskPlatform& platform, Prompt& prompt, TickClock& clock, CodePage* codepage = nullptr)
      : platform(platform),
        prompt(prompt),
        clock(clock),
        codepage(codepage),
        pdisk(platform, prompt, unload),
        ldisk(platform, prompt, unload) {
    cache.InitDevices();
  }
  DiskSystem(const DiskSystem&) = delete;
  DiskSystem& operator=(const DiskSystem&) = delete;
  // Unloading runs the units' exit procedures while the units still exist.
  ~DiskSystem() { unload.RunAll(); }

  DiskPlatform& platform;
  Prompt& prompt;
  TickClock& clock;
  // The system's ANSI code page (long file names); without one, only ASCII
  // characters of a long name survive.
  CodePage* codepage;
  // The recovery functions' context, while one is registered with this
  // system (disk/recovery.h); none in the control.
  RecoveryContext* recovery = nullptr;
  UnloadList unload;
  PDiskIO pdisk;
  LDiskIO ldisk;
  DeviceCache cache;
};

}  // namespace qz
