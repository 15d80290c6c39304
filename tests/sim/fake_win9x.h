// A Windows 9x machine behind the disk platform seam: VWIN32 (INT 13h,
// INT 25h/26h, INT 21h 440Dh and 7305h), the INT 13h extension driver and the
// CD-ROM driver, answering from in-memory BIOS disks and DOS volumes. It
// decodes every register record and packet itself and records each call.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/sim/fake_disk.h"

namespace qz::sim {

class FakeWin9x {
 public:
  // Plugs into `platform`: version 4.10 (Windows 98), the three driver paths
  // openable, unknown control calls answered here.
  explicit FakeWin9x(FakeDiskPlatform& platform);
  ~FakeWin9x();
  FakeWin9x(const FakeWin9x&) = delete;
  FakeWin9x& operator=(const FakeWin9x&) = delete;

  // Windows 95 before OSR2 (4.0, no service text) or OSR2 (4.0 " B").
  void SetWindows95(bool osr2);
  // The driver no longer opens ("\\.\INT13EXT.VXD", "\\.\vwin32", "\\.\INT2F.VXD").
  void RemoveDriver(const std::string& path);

  // Failures: sector -> how many more times it fails (-1: always).
  using Failures = std::map<uint32_t, int>;

  struct BiosDisk {
    std::vector<uint8_t> data;
    uint32_t sectorSize = 512;
    bool removable = false;
    bool extParamsOk = true;   // function 48h through the extension driver
    bool biosParamsOk = true;  // INT 13h function 08h
    uint32_t cylinders = 0, heads = 0, sectorsPerTrack = 0;
    uint8_t biosType = 0;
    Failures failing;
    int resets = 0;
  };
  // A BIOS disk with 16 heads and 63 sectors per track (floppies below 0x80:
  // 80 x 2 x 18).
  BiosDisk& AddBiosDisk(uint8_t drive, uint32_t sectors, uint32_t sectorSize = 512);

  struct Volume {
    std::vector<uint8_t> data;
    uint32_t sectorSize = 512;
    bool cdrom = false;
    bool paramsOk = true;  // 440Dh/0860h answers
    uint8_t deviceType = 5;
    uint16_t attributes = 1;  // bit 0: not removable
    uint16_t cylinders = 0, heads = 0, sectorsPerTrack = 0;
    Failures failing;
  };
  // A DOS volume, drive 1 = A:; CD-ROM volumes have 2048-byte sectors.
  Volume& AddVolume(uint8_t drive, uint32_t sectors, uint32_t sectorSize = 512);
  Volume& AddCdrom(uint8_t drive, uint32_t sectors);

  struct Call {
    std::string path;
    uint32_t code = 0;
    std::vector<uint8_t> in;  // the input buffer as received
    uint32_t outSize = 0;
    // VWIN32 calls: the registers as received.
    uint32_t ebx = 0, edx = 0, ecx = 0, eax = 0, edi = 0, esi = 0, flags = 0;
    std::vector<uint8_t> packet;  // INT 25h/26h and 7305h: the packet EBX points at
    std::vector<uint8_t> block;   // 440Dh: the first 32 bytes of the block EDX points at
    bool ok = false;
  };
  std::vector<Call> calls;
  // Calls of one path and code.
  std::vector<Call> CallsOf(const std::string& path, uint32_t code) const;

  uint32_t failError = 21;  // last error after a failing driver call (not ready)

 private:
  bool Handle(const std::string& path, uint32_t code, const void* in, uint32_t inSize, void* out,
              uint32_t outSize, uint32_t& returned);
  bool Vwin32(Call& call, uint32_t code, std::array<uint32_t, 7>& regs);
  bool Ext(Call& call, uint32_t code);
  bool Cd(Call& call, uint32_t code, void* out, uint32_t outSize, uint32_t& returned);
  bool Int13(std::array<uint32_t, 7>& regs);
  bool DiskTransfer(Call& call, bool write, uint8_t drive, uint32_t packetAddress);
  bool DeviceParams(Call& call, uint8_t drive, uint32_t blockAddress);
  static bool Fails(Failures& f, uint32_t first, uint32_t count);

  FakeDiskPlatform& platform_;
  std::map<uint8_t, BiosDisk> disks_;
  std::map<uint8_t, Volume> volumes_;
};

}  // namespace qz::sim
