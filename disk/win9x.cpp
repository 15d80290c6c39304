#include "disk/win9x.h"

#include <algorithm>

#include "disk/bytes.h"
#include "disk/sector_common.h"

namespace qz::win9x {

RegisterBytes EncodeRegisters(const Registers& r) {
  RegisterBytes raw{};
  const uint32_t fields[] = {r.EBX, r.EDX, r.ECX, r.EAX, r.EDI, r.ESI, r.Flags};
  for (size_t i = 0; i < 7; ++i) PutLE32(raw.data() + 4 * i, fields[i]);
  return raw;
}

Registers DecodeRegisters(std::span<const uint8_t, kRegistersSize> raw) {
  Registers r;
  const uint8_t* p = raw.data();
  r.EBX = GetLE32(p);
  r.EDX = GetLE32(p + 4);
  r.ECX = GetLE32(p + 8);
  r.EAX = GetLE32(p + 12);
  r.EDI = GetLE32(p + 16);
  r.ESI = GetLE32(p + 20);
  r.Flags = GetLE32(p + 24);
  return r;
}

std::array<uint8_t, kExtPacketSize> EncodeExtPacket(const ExtPacket& p) {
  std::array<uint8_t, kExtPacketSize> raw{};
  raw[0] = p.drive;
  PutLE32(raw.data() + 1, p.lba);
  raw[5] = p.count;
  PutLE32(raw.data() + 6, p.buffer);
  raw[10] = p.verify;
  return raw;
}

void PrepareExtParams(std::span<uint8_t, kExtParamsSize> buf) {
  std::fill(buf.begin(), buf.end(), uint8_t{0});
  PutLE16(buf.data(), static_cast<uint16_t>(kExtParamsSize));
}

ExtDriveParams DecodeExtParams(std::span<const uint8_t, kExtParamsSize> buf) {
  const uint8_t* p = buf.data();
  ExtDriveParams e;
  e.flags = GetLE16(p + 2);
  e.cylinders = GetLE32(p + 4);
  e.heads = GetLE32(p + 8);
  e.sectorsPerTrack = GetLE32(p + 12);
  e.totalSectors = GetLE64(p + 16);
  e.bytesPerSector = GetLE16(p + 24);
  return e;
}

bool ParamsFromExt(const ExtDriveParams& e, TDriveParams& params) {
  if (!ValidSectorSize(e.bytesPerSector)) return false;
  TDriveParams p;
  bool removable = (e.flags & kExtFlagRemovable) != 0;
  p.DriveType = removable ? 2 : 3;
  p.Removable = removable ? 1 : 0;
  p.Cylinders = e.cylinders;
  p.Heads = e.heads;
  p.SectorsPerTrack = e.sectorsPerTrack;
  p.TotalSectors = e.totalSectors > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(e.totalSectors);
  p.BytesPerSector = e.bytesPerSector;
  params = p;
  return true;
}

BiosParams DecodeBiosParams(const Registers& answer) {
  uint32_t cl = answer.ECX & 0xFF, ch = (answer.ECX >> 8) & 0xFF;
  uint32_t dh = (answer.EDX >> 8) & 0xFF;
  BiosParams b;
  b.sectorsPerTrack = cl & 0x3F;
  b.cylinders = ch + (cl & 0xC0) * 4 + 1;
  b.heads = dh + 1;
  b.driveType = static_cast<uint8_t>(answer.EBX & 0xFF);
  return b;
}

bool ParamsFromBios(uint8_t drive, const BiosParams& b, TDriveParams& params) {
  if (b.sectorsPerTrack == 0) return false;
  TDriveParams p;
  p.DriveType = drive <= 1 ? 1 : 2;
  p.Removable = 1;
  p.Cylinders = b.cylinders;
  p.Heads = b.heads;
  p.SectorsPerTrack = b.sectorsPerTrack;
  p.BytesPerSector = kDefaultSectorSize;
  p.TotalSectors = SaturatedProduct32(b.cylinders, b.heads, b.sectorsPerTrack);
  params = p;
  return true;
}

std::array<uint8_t, kTransferPacketSize> EncodeTransferPacket(uint32_t sector, uint16_t count,
                                                              uint32_t buffer) {
  std::array<uint8_t, kTransferPacketSize> raw{};
  PutLE32(raw.data(), sector);
  PutLE16(raw.data() + 4, count);
  PutLE32(raw.data() + 6, buffer);
  return raw;
}

std::array<uint8_t, kCdPacketSize> EncodeCdPacket(uint8_t unit, uint32_t sector, uint8_t count,
                                                  uint32_t buffer) {
  std::array<uint8_t, kCdPacketSize> raw{};
  raw[0] = unit;
  PutLE32(raw.data() + 1, sector);
  raw[5] = count;
  PutLE32(raw.data() + 6, buffer);
  return raw;
}

DeviceParams DecodeDeviceParams(std::span<const uint8_t, kDeviceParamsSize> block) {
  const uint8_t* p = block.data();
  DeviceParams d;
  d.deviceType = p[1];
  d.attributes = GetLE16(p + 2);
  d.cylinders = GetLE16(p + 4);
  d.bytesPerSector = GetLE16(p + 7);
  d.sectorsPerTrack = GetLE16(p + 20);
  d.heads = GetLE16(p + 22);
  return d;
}

bool ParamsFromDevice(const DeviceParams& d, TDriveParams& params) {
  if (!ValidSectorSize(d.bytesPerSector)) return false;
  bool fixed = (d.attributes & kAttrNotRemovable) != 0;
  TDriveParams p;
  p.Removable = fixed ? 0 : 1;
  p.Cylinders = d.cylinders;
  p.Heads = d.heads;
  p.SectorsPerTrack = d.sectorsPerTrack;
  p.BytesPerSector = d.bytesPerSector;
  p.TotalSectors = SaturatedProduct32(d.cylinders, d.heads, d.sectorsPerTrack);
  switch (d.deviceType) {
    case 5:
      p.DriveType = 3;
      break;  // fixed disk
    case 6:
    case 9:
      p.DriveType = fixed ? 0 : 2;
      break;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
      p.DriveType = 1;
      break;
    default:
      p.DriveType = 0;
      break;
  }
  params = p;
  return true;
}

bool CallVwin32(DiskPlatform& platform, OsHandle h, uint32_t code, Registers& regs) {
  regs.Flags |= kCarryFlag;
  RegisterBytes in = EncodeRegisters(regs);
  RegisterBytes out = in;  // a driver that answers nothing leaves carry set
  uint32_t returned = 0;
  if (!platform.IoControl(h, code, in.data(), kRegistersSize, out.data(), kRegistersSize, returned))
    return false;
  regs = DecodeRegisters(out);
  return (regs.Flags & kCarryFlag) == 0;
}

bool VWin32Int13(DiskPlatform& platform, Registers& regs) {
  DeviceHandle h(platform, platform.Open(kVwin32Path, winval::kGenericRead,
                                         winval::kShareRead | winval::kShareWrite,
                                         winval::kOpenExisting, winval::kAttributeNormal));
  if (!h.valid()) return false;
  return CallVwin32(platform, h.get(), kVwin32Int13, regs);
}

}  // namespace qz::win9x
