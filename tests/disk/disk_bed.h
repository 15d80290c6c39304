// A disk system over image-file devices for the volume and drive-list
// suites: lettered volumes ("\\.\E:", driver 1) and physical disks
// ("\\.\PhysicalDriveN", driver 0) made from image bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "disk/devices.h"
#include "disk/disksystem.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/scripted_prompt.h"
#include "tests/sim/virtual_clock.h"

namespace qz::test {

class DiskBed {
 public:
  explicit DiskBed(const std::string& page = "CP1256") : codepage(page) {
    sys.pdisk.InitPDiskIO();
    sys.ldisk.InitLDiskIO();
  }

  sim::VirtualClock clock;
  sim::FakeDiskPlatform platform{&clock};
  sim::ScriptedPrompt prompt;
  sim::IconvCodePage codepage;
  DiskSystem sys{platform, prompt, clock, &codepage};
  std::vector<std::unique_ptr<TDevice>> devices;

  static std::string VolumePath(char letter) { return std::string("\\\\.\\") + letter + ":"; }
  static std::string PhysicalPath(int n) { return "\\\\.\\PhysicalDrive" + std::to_string(n); }

  // A removable lettered volume (Attr 1) holding the image.
  TDevice& Volume(char letter, const std::vector<uint8_t>& image, uint32_t sectorSize = 512,
                  uint16_t attr = 1) {
    uint64_t sectors = (image.size() + sectorSize - 1) / sectorSize;
    sim::FakeDevice& fd = platform.AddDevice(VolumePath(letter), sectors, sectorSize);
    std::copy(image.begin(), image.end(), fd.data.begin());
    auto d = std::make_unique<TDevice>(sys);
    d->driver = 1;
    d->drv = static_cast<uint8_t>(letter - 'A' + 1);
    d->DevType = 2;
    d->Attr = attr;
    d->TotalSec = static_cast<uint32_t>(sectors);
    d->BytesPerSec = static_cast<uint16_t>(sectorSize);
    d->name = std::string("Windows drive ") + letter + ":";
    devices.push_back(std::move(d));
    return *devices.back();
  }

  // A removable physical disk with a partition table (InfoFlags 1).
  TDevice& Physical(int n, const std::vector<uint8_t>& image, uint64_t sectors = 0) {
    if (sectors == 0) sectors = (image.size() + 511) / 512;
    sim::FakeDevice& fd = platform.AddDevice(PhysicalPath(n), sectors, 512);
    std::copy(image.begin(), image.begin() + std::min<size_t>(image.size(), fd.data.size()),
              fd.data.begin());
    auto d = std::make_unique<TDevice>(sys);
    d->driver = 0;
    d->drv = static_cast<uint8_t>(0x80 + n);
    d->DevType = 2;
    d->InfoFlags = 1;
    d->TotalSec = static_cast<uint32_t>(sectors);
    d->BytesPerSec = 512;
    devices.push_back(std::move(d));
    return *devices.back();
  }

  sim::FakeDevice& Fake(char letter) { return *platform.Device(VolumePath(letter)); }
  sim::FakeDevice& FakePhysical(int n) { return *platform.Device(PhysicalPath(n)); }

  // Read calls the platform saw so far.
  size_t Reads() const {
    size_t n = 0;
    for (const auto& l : platform.log)
      if (l.rfind("read ", 0) == 0) ++n;
    return n;
  }
  // Byte offsets of the seeks so far.
  std::vector<uint64_t> Seeks() const {
    std::vector<uint64_t> out;
    for (const auto& l : platform.log)
      if (l.rfind("seek ", 0) == 0) out.push_back(std::stoull(l.substr(5)));
    return out;
  }
};

}  // namespace qz::test
