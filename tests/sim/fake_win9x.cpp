/*
 * Stands in for the Windows 9x disk drivers by hooking the fake platform's control calls. Handle
 * records each call and routes it by device path. VWIN32 calls unpack a 28-byte register record,
 * are served by Int13, DiskTransfer or DeviceParams, and are packed back with the carry flag as
 * the result. The extension and CD-ROM drivers decode their own input. Transfers copy between a
 * platform-resolved buffer and the in-memory BIOS disks or DOS volumes, after a range check and
 * the scripted failures in Fails.
 */
#include "tests/sim/fake_win9x.h"

#include <cstring>

#include "disk/bytes.h"

namespace qz::sim {

namespace {
const std::string kVwin32 = "\\\\.\\vwin32";
const std::string kExt = "\\\\.\\INT13EXT.VXD";
const std::string kCd = "\\\\.\\INT2F.VXD";
// Bit 0 of the flags word: the carry that VWIN32 callers test.
constexpr uint32_t kCarry = 1;
// Register order in the 28-byte record.
enum { EBX, EDX, ECX, EAX, EDI, ESI, FLAGS };
}  // namespace

FakeWin9x::FakeWin9x(FakeDiskPlatform& platform) : platform_(platform) {
  platform_.version = {4, 10, 2222, winval::kPlatformWin32Windows, " A "};
  platform_.extraPaths.insert({kVwin32, kExt, kCd});
  // The hook captures this, which is why the destructor clears it.
  platform_.ioHook = [this](const std::string& path, uint32_t code, const void* in, uint32_t inSize,
                            void* out, uint32_t outSize, uint32_t& returned) {
    return Handle(path, code, in, inSize, out, outSize, returned);
  };
}

FakeWin9x::~FakeWin9x() { platform_.ioHook = nullptr; }

void FakeWin9x::SetWindows95(bool osr2) {
  platform_.version = {4, 0, 950, winval::kPlatformWin32Windows, osr2 ? " B" : ""};
}

void FakeWin9x::RemoveDriver(const std::string& path) { platform_.extraPaths.erase(path); }

FakeWin9x::BiosDisk& FakeWin9x::AddBiosDisk(uint8_t drive, uint32_t sectors, uint32_t sectorSize) {
  BiosDisk& d = disks_[drive] = BiosDisk{};
  d.sectorSize = sectorSize;
  d.data.assign(size_t{sectors} * sectorSize, 0);
  // Byte i gets i*5 + i/512, so sectors differ: byte 0 of sector 1 is (2560 + 1) mod 256 = 1, not
  // 0.
  for (size_t i = 0; i < d.data.size(); ++i) d.data[i] = static_cast<uint8_t>(i * 5 + (i >> 9));
  if (drive < 0x80) {
    d.cylinders = 80, d.heads = 2, d.sectorsPerTrack = 18, d.biosType = 4, d.removable = true;
  } else {
    // Only whole 1008-sector cylinders count, so 100000 sectors give 99; the floppy geometry above
    // ignores the sector count.
    d.heads = 16, d.sectorsPerTrack = 63, d.cylinders = sectors / (16 * 63);
  }
  return d;
}

FakeWin9x::Volume& FakeWin9x::AddVolume(uint8_t drive, uint32_t sectors, uint32_t sectorSize) {
  Volume& v = volumes_[drive] = Volume{};
  v.sectorSize = sectorSize;
  v.data.assign(size_t{sectors} * sectorSize, 0);
  for (size_t i = 0; i < v.data.size(); ++i) v.data[i] = static_cast<uint8_t>(i * 3 + (i >> 11));
  v.heads = 16, v.sectorsPerTrack = 63;
  v.cylinders = static_cast<uint16_t>(sectors / (16 * 63));
  return v;
}

FakeWin9x::Volume& FakeWin9x::AddCdrom(uint8_t drive, uint32_t sectors) {
  // The cdrom flag makes DiskTransfer refuse this volume and Cd serve it.
  Volume& v = AddVolume(drive, sectors, 2048);
  v.cdrom = true;
  return v;
}

std::vector<FakeWin9x::Call> FakeWin9x::CallsOf(const std::string& path, uint32_t code) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.path == path && c.code == code) out.push_back(c);
  return out;
}

// Finds the first sector in range with a nonzero count. A positive count drops by one, and -1
// never does. With {7: 2}, two transfers touching sector 7 fail and the third succeeds.
bool FakeWin9x::Fails(Failures& f, uint32_t first, uint32_t count) {
  for (uint32_t s = first; s < first + count; ++s) {
    auto it = f.find(s);
    if (it == f.end() || it->second == 0) continue;
    if (it->second > 0) --it->second;
    return true;
  }
  return false;
}

bool FakeWin9x::Handle(const std::string& path, uint32_t code, const void* in, uint32_t inSize,
                       void* out, uint32_t outSize, uint32_t& returned) {
  Call call;
  call.path = path;
  call.code = code;
  call.outSize = outSize;
  if (in != nullptr && inSize > 0) {
    const auto* p = static_cast<const uint8_t*>(in);
    call.in.assign(p, p + inSize);
  }
  bool ok = false;
  if (path == kVwin32) {
    // Every VWIN32 service takes and gives back the 28-byte register record.
    if (inSize == 28 && outSize == 28 && out != nullptr) {
      std::array<uint32_t, 7> regs;
      for (int i = 0; i < 7; ++i) regs[i] = GetLE32(call.in.data() + 4 * i);
      call.ebx = regs[EBX], call.edx = regs[EDX], call.ecx = regs[ECX], call.eax = regs[EAX];
      call.edi = regs[EDI], call.esi = regs[ESI], call.flags = regs[FLAGS];
      bool served = Vwin32(call, code, regs);
      if (served) {
        regs[FLAGS] &= ~kCarry;
      } else {
        regs[FLAGS] |= kCarry;
        // Failure sets the carry and puts failError in AX, keeping the upper half of EAX.
        regs[EAX] = (regs[EAX] & 0xFFFF0000u) | failError;
      }
      for (int i = 0; i < 7; ++i) PutLE32(static_cast<uint8_t*>(out) + 4 * i, regs[i]);
      returned = 28;
      ok = true;  // the control call itself went through; carry tells the result
    }
  } else if (path == kExt) {
    ok = Ext(call, code);
  } else if (path == kCd) {
    ok = Cd(call, code, out, outSize, returned);
  }
  // With the right sizes a VWIN32 call is ok here even when its service failed. So only malformed
  // calls, unknown paths and extension or CD-ROM failures set the last error.
  if (!ok) platform_.SetLastError(failError);
  call.ok = ok;
  calls.push_back(std::move(call));
  return ok;
}

bool FakeWin9x::Vwin32(Call& call, uint32_t code, std::array<uint32_t, 7>& regs) {
  // Code 4 is INT 13h, 2 and 3 are INT 25h/26h (3 writes), 6 is the 7305h transfer and 1 is the
  // 440Dh IOCTL; other codes fail.
  switch (code) {
    case 4:
      return Int13(regs);
    case 2:
    case 3:
      // Only the packet form, CX = FFFFh, is served. AL counts drives from 0, so AL = 2 means
      // volume 3 (C:).
      if ((regs[ECX] & 0xFFFF) != 0xFFFF) return false;
      return DiskTransfer(call, code == 3, static_cast<uint8_t>((regs[EAX] & 0xFF) + 1), regs[EBX]);
    case 6:
      // SI must be 0 (read) or 6001h (write); DL is already the volume number, with 1 = A:.
      if ((regs[EAX] & 0xFFFF) != 0x7305 || regs[ECX] != 0xFFFFFFFFu) return false;
      if (regs[ESI] != 0 && regs[ESI] != 0x6001) return false;
      return DiskTransfer(call, regs[ESI] == 0x6001, static_cast<uint8_t>(regs[EDX]), regs[EBX]);
    case 1:
      if ((regs[EAX] & 0xFFFF) != 0x440D || (regs[ECX] & 0xFFFF) != 0x0860) return false;
      return DeviceParams(call, static_cast<uint8_t>(regs[EBX]), regs[EDX]);
  }
  return false;
}

bool FakeWin9x::Int13(std::array<uint32_t, 7>& regs) {
  uint8_t ah = static_cast<uint8_t>(regs[EAX] >> 8);
  uint8_t dl = static_cast<uint8_t>(regs[EDX]);
  auto it = disks_.find(dl);
  if (it == disks_.end()) return false;
  BiosDisk& d = it->second;
  if (ah == 0x00) {
    ++d.resets;
    regs[EAX] &= 0xFFFF00FFu;
    return true;
  }
  if (ah == 0x08) {
    if (!d.biosParamsOk) return false;
    uint32_t maxCyl = d.cylinders - 1;
    // The highest cylinder takes ten bits: the low eight in CH and the top two in CL bits 6-7,
    // beside the sector count. For 1024 cylinders, 3FFh gives CH = FFh and CL = C0h | 63 = FFh.
    uint32_t cl = (d.sectorsPerTrack & 0x3F) | ((maxCyl >> 2) & 0xC0);
    uint32_t ch = maxCyl & 0xFF;
    regs[ECX] = (regs[ECX] & 0xFFFF0000u) | (ch << 8) | cl;
    // DH gets the highest head number and DL a drive count of 1.
    regs[EDX] = (regs[EDX] & 0xFFFF0000u) | (((d.heads - 1) & 0xFF) << 8) | 1;
    regs[EBX] = (regs[EBX] & 0xFFFFFF00u) | d.biosType;
    regs[EAX] &= 0xFFFF00FFu;
    return true;
  }
  return false;
}

bool FakeWin9x::Ext(Call& call, uint32_t code) {
  // drive(1) LBA(4) count(1) buffer(4) verify(1)
  if (call.in.size() != 11) return false;
  const uint8_t* p = call.in.data();
  uint8_t drive = p[0];
  uint32_t lba = GetLE32(p + 1);
  uint8_t count = p[5];
  void* buf = platform_.ResolveAddress(GetLE32(p + 6));
  auto it = disks_.find(drive);
  if (it == disks_.end() || buf == nullptr) return false;
  BiosDisk& d = it->second;
  if (code == 4) {
    auto* b = static_cast<uint8_t*>(buf);
    // The caller must set the buffer's size word to 30. The answer fills flags, geometry, the
    // total sector count and the sector size.
    if (!d.extParamsOk || GetLE16(b) != 30) return false;
    PutLE16(b + 2, d.removable ? 0x0004 : 0x0002);
    PutLE32(b + 4, d.cylinders);
    PutLE32(b + 8, d.heads);
    PutLE32(b + 12, d.sectorsPerTrack);
    PutLE64(b + 16, d.data.size() / d.sectorSize);
    PutLE16(b + 24, static_cast<uint16_t>(d.sectorSize));
    return true;
  }
  // Code 2 reads and code 3 writes, one sector per call.
  if (code != 2 && code != 3) return false;
  if (count != 1) return false;
  uint64_t offset = uint64_t{lba} * d.sectorSize;
  if (offset + d.sectorSize > d.data.size()) return false;
  if (Fails(d.failing, lba, 1)) return false;
  if (code == 2)
    std::memcpy(buf, d.data.data() + offset, d.sectorSize);
  else
    std::memcpy(d.data.data() + offset, buf, d.sectorSize);
  return true;
}

bool FakeWin9x::DiskTransfer(Call& call, bool write, uint8_t drive, uint32_t packetAddress) {
  // The packet's 10 bytes are recorded before any check, so failed transfers still show the
  // request.
  const auto* packet = static_cast<const uint8_t*>(platform_.ResolveAddress(packetAddress));
  if (packet == nullptr) return false;
  call.packet.assign(packet, packet + 10);  // sector(4) count(2) buffer(4)
  uint32_t sector = GetLE32(packet);
  uint16_t count = GetLE16(packet + 4);
  void* buf = platform_.ResolveAddress(GetLE32(packet + 6));
  auto it = volumes_.find(drive);
  if (it == volumes_.end() || buf == nullptr || it->second.cdrom) return false;
  Volume& v = it->second;
  // Sector 10 with count 4 on 512-byte sectors covers bytes 5120 to 7167. Any byte past the
  // volume, or any scripted failure, fails the call with nothing copied.
  uint64_t offset = uint64_t{sector} * v.sectorSize, size = uint64_t{count} * v.sectorSize;
  if (offset + size > v.data.size()) return false;
  if (Fails(v.failing, sector, count)) return false;
  if (write)
    std::memcpy(v.data.data() + offset, buf, size);
  else
    std::memcpy(buf, v.data.data() + offset, size);
  return true;
}

bool FakeWin9x::DeviceParams(Call& call, uint8_t drive, uint32_t blockAddress) {
  auto* b = static_cast<uint8_t*>(platform_.ResolveAddress(blockAddress));
  if (b == nullptr) return false;
  call.block.assign(b, b + 32);
  auto it = volumes_.find(drive);
  // The block's first byte must be 0. The answer writes only the offsets below and leaves the rest
  // as the caller filled it.
  if (it == volumes_.end() || !it->second.paramsOk || b[0] != 0) return false;
  const Volume& v = it->second;
  b[1] = v.deviceType;
  PutLE16(b + 2, v.attributes);
  PutLE16(b + 4, v.cylinders);
  b[6] = 0;  // media type
  PutLE16(b + 7, static_cast<uint16_t>(v.sectorSize));
  PutLE16(b + 20, v.sectorsPerTrack);
  PutLE16(b + 22, v.heads);
  return true;
}

bool FakeWin9x::Cd(Call& call, uint32_t code, void* out, uint32_t outSize, uint32_t& returned) {
  if (code == 1) {
    // unit in, one byte out: 1 for a CD-ROM drive
    if (call.in.size() != 1 || out == nullptr || outSize < 1) return false;
    // Units count from 0, so unit 3 asks about volume 4. No volume, or one that is not a CD-ROM,
    // answers 0 rather than failing.
    auto it = volumes_.find(static_cast<uint8_t>(call.in[0] + 1));
    *static_cast<uint8_t*>(out) = it != volumes_.end() && it->second.cdrom ? 1 : 0;
    returned = 1;
    return true;
  }
  if (code != 2 || call.in.size() != 10) return false;
  // unit(1) sector(4) count(1) buffer(4)
  const uint8_t* p = call.in.data();
  auto it = volumes_.find(static_cast<uint8_t>(p[0] + 1));
  uint32_t sector = GetLE32(p + 1);
  uint8_t count = p[5];
  void* buf = platform_.ResolveAddress(GetLE32(p + 6));
  if (it == volumes_.end() || !it->second.cdrom || buf == nullptr) return false;
  Volume& v = it->second;
  // Sectors are 2048 bytes here whatever sectorSize says; AddCdrom sets it to match.
  uint64_t offset = uint64_t{sector} * 2048, size = uint64_t{count} * 2048;
  if (offset + size > v.data.size()) return false;
  if (Fails(v.failing, sector, count)) return false;
  std::memcpy(buf, v.data.data() + offset, size);
  return true;
}

}  // namespace qz::sim
