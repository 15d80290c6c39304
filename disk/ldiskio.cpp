// Logical drives (volumes) by drive number, 1 = A:. On the NT family through
// the volume device files "\\.\X:"; on the Windows 9x family through VWIN32
// (INT 25h/26h, or INT 21h 7305h from Windows 95 OSR2 on) and, for CD-ROM
// drives, the INT2F.VXD driver.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "disk/diskio.h"
#include "disk/sector_common.h"
#include "disk/win9x.h"

namespace qz {

namespace {

// NT reads go through the transfer buffer in chunks of at most this many sectors.
constexpr uint32_t kMaxChunkSectors = 128;

bool ValidDrive(uint8_t drive) { return drive >= 1 && drive <= 26; }

// Drive 1 gives 'A' (0x41) and drive 3 gives 'C', so VolumePath is "\\.\C:" and DriveRoot is
// "C:\".
char DriveLetter(uint8_t drive) { return static_cast<char>(0x40 + drive); }

std::string VolumePath(uint8_t drive) { return std::string("\\\\.\\") + DriveLetter(drive) + ":"; }

std::string DriveRoot(uint8_t drive) { return std::string(1, DriveLetter(drive)) + ":\\"; }

}  // namespace

struct LDiskIO::Impl : SectorUnit<LDiskIO> {
  using SectorUnit::SectorUnit;
  // Chooses INT 21h 7305h over INT 25h/26h in DiskTransfer9x.
  bool osr2 = false;

  // NT: the parameters of the volume the held handle belongs to.
  TDriveParams params;
  uint8_t paramsDrive = 0;  // 0: no parameters known
  // The base-2 logarithm of the sector size: 512-byte sectors give 9, so LBA 100 starts at byte
  // 51200.
  uint32_t sectorShift = 0;

  // Windows 9x: the two drivers, and the sector sizes the volumes reported.
  DeviceHandle vwin32;
  DeviceHandle int2f;
  SectorSizeMemo sectorSizes9x;

  void Init();
  void Exit();

  // NT family.
  bool NTGetDriveParams(uint8_t drive, TDriveParams& out);
  bool NTOpenDrive(uint8_t drive, Direction dir);
  bool NTRead(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf);
  bool NTWrite(uint8_t drive, uint32_t lba, uint16_t count, std::span<const uint8_t> buf);

  // Windows 9x family.
  bool IsCDDrive(uint8_t drive);
  bool ReadCDSectors(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf);
  bool DeviceParams9x(uint8_t drive, TDriveParams& out);
  bool SectorSize9x(uint8_t drive, uint32_t& size);
  bool DiskTransfer9x(bool write, uint8_t drive, uint32_t lba, uint16_t count, const uint8_t* data);
  bool W9xRead(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf);
  bool W9xWrite(uint8_t drive, uint32_t lba, uint16_t count, std::span<const uint8_t> buf);
  bool W9xGetDriveParams(uint8_t drive, TDriveParams& out);
};

void LDiskIO::Impl::Init() {
  // Sets the INT 25h switch on each start. The 9x paths refuse non-CD transfers and parameter
  // queries while it is false.
  self.LDiskUseINT25 = true;
  Renew([this] { Exit(); });
  vwin32.reset();
  int2f.reset();
  paramsDrive = 0;
  sectorSizes9x.clear();
  osr2 = IsWin95OSR2(platform);
  // The drivers are opened only on the 9x family. A failure is reported and Init goes on; the
  // calls that need that driver then fail.
  if (!isNT) {
    vwin32 = DeviceHandle(platform,
                          platform.Open(win9x::kVwin32Path, 0, 0, 0, winval::kFlagDeleteOnClose));
    if (!vwin32.valid()) ShowLoadError(prompt, "Error loading \"VWIN32.VXD (INT25/26)\"");
    int2f = DeviceHandle(platform,
                         platform.Open(win9x::kInt2fPath, 0, 0, 0, winval::kFlagDeleteOnClose));
    if (!int2f.valid()) ShowLoadError(prompt, "Error loading \"INT2F.VXD\" (MSCDEX/CDFS)");
  }
}

void LDiskIO::Impl::Exit() {
  // Releases the held volume handle and both drivers; Init opens them again.
  DropHandle();
  vwin32.reset();
  int2f.reset();
}

// ---- NT family ----

bool LDiskIO::Impl::NTGetDriveParams(uint8_t drive, TDriveParams& out) {
  if (!ValidDrive(drive)) return false;
  // Opens the volume with no access rights, only to query it. CD-ROM drives are answered by their
  // drive type, without asking for the geometry.
  DeviceHandle h(
      platform, platform.Open(VolumePath(drive), 0, winval::kShareWrite, winval::kOpenExisting, 0));
  if (!h.valid()) return false;
  if (platform.DriveTypeOf(DriveRoot(drive)) == winval::kDriveCdrom) {
    out = CdromParams();
    return true;
  }
  DiskGeometry g;
  if (!QueryGeometry(platform, h.get(), g)) return false;
  return ParamsFromGeometry(g, out);
}

bool LDiskIO::Impl::NTOpenDrive(uint8_t drive, Direction dir) {
  // A handle for the same drive and direction is reused.
  if (Holds(drive, dir)) return true;
  if (!ValidDrive(drive)) return false;
  DeviceHandle h(platform, platform.Open(VolumePath(drive), AccessFor(dir),
                                         winval::kShareRead | winval::kShareWrite,
                                         winval::kOpenExisting, winval::kFlagWriteThrough));
  if (!h.valid()) return false;
  TDriveParams p;
  // Each new handle refreshes the parameters. When the query fails, those kept from an earlier
  // open of the same drive still serve.
  if (NTGetDriveParams(drive, p)) {
    params = p;
    paramsDrive = drive;
    sectorShift = static_cast<uint32_t>(std::countr_zero(p.BytesPerSector));
  } else if (paramsDrive != drive) {
    // No sector size known for this volume: nothing can be addressed.
    return false;
  }
  Hold(std::move(h), drive, dir);
  return true;
}

bool LDiskIO::Impl::NTRead(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf) {
  if (!NTOpenDrive(drive, Direction::Read)) return false;
  const uint64_t ss = params.BytesPerSector;
  // Computed in 64 bits, so even 65535 sectors of 65536 bytes cannot overflow.
  const uint64_t total = count * ss;
  if (total > buf.size()) return false;
  // Seeks to the byte offset lba x sector size, computed by shifting.
  if (!platform.Seek(Held(), uint64_t{lba} << sectorShift)) return false;
  // Example: with 512-byte sectors and a transfer buffer of at least 64 KiB, 300 sectors go in
  // chunks of 128, 128 and 44.
  const uint64_t maxChunk = std::min<uint64_t>(kMaxChunkSectors * ss, kTransferBufferSize);
  uint8_t* tb = TransferBuffer();
  for (uint64_t pos = 0; pos < total;) {
    uint32_t chunk = static_cast<uint32_t>(std::min(total - pos, maxChunk));
    uint32_t done = 0;
    // A short read counts as a failure; the sectors already copied stay in buf.
    if (!platform.Read(Held(), tb, chunk, done) || done != chunk) return false;
    std::memcpy(buf.data() + pos, tb, chunk);
    pos += chunk;
  }
  return true;
}

bool LDiskIO::Impl::NTWrite(uint8_t drive, uint32_t lba, uint16_t count,
                            std::span<const uint8_t> buf) {
  if (!NTOpenDrive(drive, Direction::Write)) return false;
  // count x sector size stays below 4 GiB (65535 x 65536), so one call takes it.
  const uint64_t total = uint64_t{count} * params.BytesPerSector;
  if (total > buf.size()) return false;
  if (!platform.Seek(Held(), uint64_t{lba} << sectorShift)) return false;
  uint32_t done = 0;
  return platform.Write(Held(), buf.data(), static_cast<uint32_t>(total), done) && done == total;
}

// ---- Windows 9x family ----

bool LDiskIO::Impl::IsCDDrive(uint8_t drive) {
  if (!int2f.valid() || !ValidDrive(drive)) return false;
  // The driver numbers units from 0, while drives here count from 1.
  uint8_t unit = static_cast<uint8_t>(drive - 1);
  uint8_t answer = 0;
  uint32_t returned = 0;
  return platform.IoControl(int2f.get(), win9x::kCdIsCdDrive, &unit, 1, &answer, 1, returned) &&
         answer == 1;
}

bool LDiskIO::Impl::ReadCDSectors(uint8_t drive, uint32_t lba, uint16_t count,
                                  std::span<uint8_t> buf) {
  // CD sectors are always kCdSectorSize bytes, whatever the volume reports.
  if (uint64_t{count} * kCdSectorSize > buf.size()) return false;
  uint8_t* tb = TransferBuffer();
  // The driver gets the transfer buffer's address as a number; 0 means no address could be given.
  uint32_t address = platform.BufferAddress(tb);
  if (address == 0) return false;
  const uint8_t unit = static_cast<uint8_t>(drive - 1);
  // One sector per call, so any count fits the packet's 8-bit count.
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* sector = buf.data() + uint64_t{i} * kCdSectorSize;
    auto packet = win9x::EncodeCdPacket(unit, lba + i, 1, address);
    for (;;) {
      uint32_t returned = 0;
      if (platform.IoControl(int2f.get(), win9x::kCdRead, packet.data(), win9x::kCdPacketSize,
                             nullptr, 0, returned)) {
        std::memcpy(sector, tb, kCdSectorSize);
        break;
      }
      std::string caption = "MSCDEX/CDFS CD-ROM read error " + std::to_string(platform.LastError());
      std::string text = "Error reading sector, \r\n" + TransferLine(drive, lba, count) +
                         "\r\n\r\n Abort, Retry or Ignore?";
      BoxAnswer a = AskAbortRetryIgnore(prompt, caption, text);
      // Retry repeats the same sector, Ignore leaves that sector zero-filled and goes on, and any
      // other answer fails the whole read.
      if (a == BoxAnswer::Retry) continue;
      if (a != BoxAnswer::Ignore) return false;
      std::memset(sector, 0, kCdSectorSize);
      break;
    }
  }
  return true;
}

bool LDiskIO::Impl::DeviceParams9x(uint8_t drive, TDriveParams& out) {
  if (!vwin32.valid()) return false;
  std::array<uint8_t, win9x::kDeviceParamsSize> block{};  // first byte 0: default BPB
  uint32_t address = platform.BufferAddress(block.data());
  if (address == 0) return false;
  win9x::Registers r;
  r.EAX = win9x::kGenericIoctl;
  r.ECX = win9x::kGetDeviceParams;
  r.EBX = drive;
  r.EDX = address;
  if (!win9x::CallVwin32(platform, vwin32.get(), win9x::kVwin32DosIoctl, r)) return false;
  if (!win9x::ParamsFromDevice(win9x::DecodeDeviceParams(block), out)) return false;
  // Recorded in the memo that SectorSize9x reads.
  sectorSizes9x.Set(drive, out.BytesPerSector);
  return true;
}

// INT 25h and 7305h move count sectors of the volume's size straight into
// the caller's buffer, so the size must be known before the call.
bool LDiskIO::Impl::SectorSize9x(uint8_t drive, uint32_t& size) {
  // When the memo has no size, the lambda asks the device, and DeviceParams9x also stores the
  // answer.
  return sectorSizes9x.Get(drive, size, [&](uint32_t& asked) {
    TDriveParams p;
    if (!DeviceParams9x(drive, p)) return false;
    asked = p.BytesPerSector;
    return true;
  });
}

// INT 25h/26h before Windows 95 OSR2, INT 21h 7305h from it on; both take
// the same transfer packet.
bool LDiskIO::Impl::DiskTransfer9x(bool write, uint8_t drive, uint32_t lba, uint16_t count,
                                   const uint8_t* data) {
  if (!vwin32.valid()) return false;
  // The buffer address is handed over as a number; a write only reads it.
  uint32_t bufAddress = platform.BufferAddress(const_cast<uint8_t*>(data));
  if (bufAddress == 0) return false;
  auto packet = win9x::EncodeTransferPacket(lba, count, bufAddress);
  uint32_t packetAddress = platform.BufferAddress(packet.data());
  if (packetAddress == 0) return false;
  win9x::Registers r;
  r.EBX = packetAddress;
  uint32_t code;
  // 7305h takes the drive one-based in EDX and the direction in ESI. INT 25h/26h takes the drive
  // zero-based in EAX and the direction through the call code. Drive 3 is passed as 3 in the first
  // case and as 2 in the second.
  if (osr2) {
    code = win9x::kVwin32DriveInfo;
    r.EAX = 0x7305;
    r.ECX = win9x::kDriveInfoExtended;
    r.EDX = drive;
    r.ESI = write ? win9x::kDriveInfoWrite : win9x::kDriveInfoRead;
  } else {
    code = write ? win9x::kVwin32Int26 : win9x::kVwin32Int25;
    r.ECX = win9x::kInt25Extended;
    r.EAX = static_cast<uint32_t>(drive - 1);
  }
  return win9x::CallVwin32(platform, vwin32.get(), code, r);
}

bool LDiskIO::Impl::W9xRead(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf) {
  if (!ValidDrive(drive)) return false;
  // CD-ROM reads bypass LDiskUseINT25 and the sector-size query.
  if (IsCDDrive(drive)) return ReadCDSectors(drive, lba, count, buf);
  if (!self.LDiskUseINT25) return false;
  uint32_t ss = 0;
  // The size check comes first because the call moves count x ss bytes straight into buf.
  if (!SectorSize9x(drive, ss) || uint64_t{count} * ss > buf.size()) return false;
  return DiskTransfer9x(false, drive, lba, count, buf.data());
}

bool LDiskIO::Impl::W9xWrite(uint8_t drive, uint32_t lba, uint16_t count,
                             std::span<const uint8_t> buf) {
  // There is no CD path here: every write goes through VWIN32.
  if (!ValidDrive(drive) || !self.LDiskUseINT25) return false;
  uint32_t ss = 0;
  if (!SectorSize9x(drive, ss) || uint64_t{count} * ss > buf.size()) return false;
  return DiskTransfer9x(true, drive, lba, count, buf.data());
}

bool LDiskIO::Impl::W9xGetDriveParams(uint8_t drive, TDriveParams& out) {
  if (!ValidDrive(drive)) return false;
  if (IsCDDrive(drive)) {
    out = CdromParams();
    return true;
  }
  if (!self.LDiskUseINT25) return false;
  return DeviceParams9x(drive, out);
}

// ---- public face ----

LDiskIO::LDiskIO(DiskPlatform& platform, Prompt& prompt, UnloadList& unload)
    : impl_(std::make_unique<Impl>(*this, platform, prompt, unload)) {}

// Defined here, where Impl is complete, as the unique_ptr's deleter needs.
LDiskIO::~LDiskIO() = default;

void LDiskIO::InitLDiskIO() { impl_->Init(); }

void LDiskIO::ExitLDiskIO() { impl_->Exit(); }

bool LDiskIO::LReadSectors(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf) {
  // isNT is set by Renew during Init; each call then takes its platform family's path.
  return impl_->isNT ? impl_->NTRead(drive, lba, count, buf)
                     : impl_->W9xRead(drive, lba, count, buf);
}

bool LDiskIO::LWriteSectors(uint8_t drive, uint32_t lba, uint16_t count,
                            std::span<const uint8_t> buf) {
  return impl_->isNT ? impl_->NTWrite(drive, lba, count, buf)
                     : impl_->W9xWrite(drive, lba, count, buf);
}

bool LDiskIO::LGetDriveParams(uint8_t drive, TDriveParams& params) {
  return impl_->isNT ? impl_->NTGetDriveParams(drive, params)
                     : impl_->W9xGetDriveParams(drive, params);
}

}  // namespace qz
