// Physical drives by BIOS number. On the NT family through the device files
// "\\.\PhysicalDriveN", "\\.\A:" and "\\.\B:"; on the Windows 9x family
// through the INT 13h extension driver, with INT 13h through VWIN32 for
// floppy geometry and disk resets.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "disk/diskio.h"
#include "disk/sector_common.h"
#include "disk/win9x.h"

namespace qz {

namespace {

// Maps a BIOS drive number to a device path. Drives 0x80 and above are hard disks numbered from 0,
// so 0x81 gives "\\.\PhysicalDrive1"; 0 and 1 are the floppy drives. Any other number has no path,
// which makes opening fail.
std::optional<std::string> PhysicalPath(uint8_t drive) {
  if (drive >= 0x80) return "\\\\.\\PhysicalDrive" + std::to_string(drive - 0x80);
  if (drive == 0) return std::string("\\\\.\\A:");
  if (drive == 1) return std::string("\\\\.\\B:");
  return std::nullopt;
}

// The Abort, Retry or Ignore text for NT failures: the numeric Win32 error, then the transfer
// line. That line describes the whole request, not only the chunk that failed.
std::string NTErrorText(uint32_t error, uint8_t drive, uint32_t lba, uint16_t count) {
  return "error no." + std::to_string(error) + "\r\n" + TransferLine(drive, lba, count) +
         "\r\n\r\nAbort, Retry or Ignore?";
}

// `what` is "reading" or "writing". Like the NT text, this describes the whole request rather than
// the single sector.
std::string ExtErrorText(const char* what, uint8_t drive, uint32_t lba, uint16_t count) {
  return std::string("Error ") + what + " sector, \r\n" + TransferLine(drive, lba, count) +
         "\r\n\r\n Abort, Retry or Ignore?";
}

}  // namespace

// The members used below but not declared here (self, platform, prompt, isNT, the held handle, the
// transfer buffer, Renew) come from SectorUnit.
struct PDiskIO::Impl : SectorUnit<PDiskIO> {
  using SectorUnit::SectorUnit;

  // NT: the sector size of the drive the held handle belongs to.
  uint32_t handleSectorSize = kDefaultSectorSize;

  // Windows 9x: the extension driver, and the sector sizes it reported.
  DeviceHandle extDriver;
  // A sector size per drive. ExtSectorSize fills it, and W9xGetDriveParams overwrites it with the
  // size the driver reports.
  SectorSizeMemo extSectorSizes;

  void Init();
  void Exit();

  // NT family. A transfer reads into `into`, or writes from `from`.
  bool NTOpenDrive(uint8_t drive, Direction dir);
  bool NTTransfer(Direction dir, uint8_t drive, uint32_t lba, uint16_t count, uint8_t* into,
                  const uint8_t* from, size_t size, bool errorDlg);
  bool NTGetGeometry(uint8_t drive, DiskGeometry& g);

  // Windows 9x family.
  bool ExtCall(uint32_t code, const win9x::ExtPacket& packet);
  bool ExtParams(uint8_t drive, win9x::ExtDriveParams& out);
  bool ExtSectorSize(uint8_t drive, uint32_t& size);
  bool ResetDisk(uint8_t drive);
  bool GetBiosParams(uint8_t drive, win9x::BiosParams& out);
  // Reads into `into`, or writes from `from`.
  bool W9xTransfer(bool write, uint8_t drive, uint32_t lba, uint16_t count, uint8_t* into,
                   const uint8_t* from, size_t size, bool verify, bool errorDlg);
  bool W9xGetDriveParams(uint8_t drive, TDriveParams& params);
};

// Turns both INT 13h paths back on and passes Exit to Renew. It also drops any earlier driver and
// cached sizes before loading the driver again, so a repeated Init starts from nothing.
void PDiskIO::Impl::Init() {
  self.PDiskUseINT13 = true;
  self.PDiskUseINT13EXT = true;
  Renew([this] { Exit(); });
  extDriver.reset();
  extSectorSizes.clear();
  if (!isNT) {
    extDriver = DeviceHandle(
        platform, platform.Open(win9x::kInt13ExtPath, 0, 0, 0, winval::kFlagDeleteOnClose));
    if (!extDriver.valid()) ShowLoadError(prompt, "Error loading \"INT13EXT.VXD\"");
  }
}

// Drops the held NT handle. When the driver was loaded, deletes its unload path before releasing
// the driver handle.
void PDiskIO::Impl::Exit() {
  DropHandle();
  if (extDriver.valid()) {
    platform.DeletePath(win9x::kInt13ExtUnloadPath);
    extDriver.reset();
  }
}

// ---- NT family ----

bool PDiskIO::Impl::NTOpenDrive(uint8_t drive, Direction dir) {
  // A handle already held for this drive and direction is reused, together with the sector size
  // recorded for it.
  if (Holds(drive, dir)) return true;
  auto path = PhysicalPath(drive);
  if (!path) return false;
  uint32_t access = AccessFor(dir);
  // Read handles let others both read and write; write handles let others only write.
  uint32_t share =
      dir == Direction::Read ? winval::kShareRead | winval::kShareWrite : winval::kShareWrite;
  DeviceHandle h(platform, platform.Open(*path, access, share, winval::kOpenExisting,
                                         winval::kFlagWriteThrough));
  if (!h.valid()) return false;
  // Transfers move whole sectors of the drive's own size; 512 when the drive
  // does not tell.
  uint32_t sectorSize = kDefaultSectorSize;
  DiskGeometry g;
  // A reported size that ValidSectorSize rejects refuses the drive. A failed geometry query
  // instead falls back to 512.
  if (QueryGeometry(platform, h.get(), g)) {
    if (!ValidSectorSize(g.BytesPerSector)) return false;
    sectorSize = g.BytesPerSector;
  }
  // The new handle replaces the held one only after it has proved usable, and its sector size is
  // recorded with it.
  Hold(std::move(h), drive, dir);
  handleSectorSize = sectorSize;
  return true;
}

bool PDiskIO::Impl::NTTransfer(Direction dir, uint8_t drive, uint32_t lba, uint16_t count,
                               uint8_t* into, const uint8_t* from, size_t size, bool errorDlg) {
  if (!NTOpenDrive(drive, dir)) return false;
  const bool write = dir == Direction::Write;
  const uint64_t ss = handleSectorSize;
  // Example: 4 sectors of 512 bytes need 2048 bytes in the caller's buffer; a smaller buffer
  // refuses the transfer before any I/O.
  const uint64_t total = count * ss;
  if (total > size) return false;
  // The byte offset is computed in 64 bits: lba 0x00800000 times 512 already reaches 4 GiB.
  const uint64_t start = lba * ss;
  if (!platform.Seek(Held(), start)) return false;
  uint8_t* tb = TransferBuffer();
  for (uint64_t pos = 0; pos < total;) {
    // Requests larger than the transfer buffer go in buffer-sized chunks. Data is staged through
    // that buffer in both directions, and the caller's buffer is filled only after a whole chunk
    // has been read.
    uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(total - pos, kTransferBufferSize));
    if (write) std::memcpy(tb, from + pos, chunk);
    for (;;) {
      uint32_t done = 0;
      bool moved =
          write ? platform.Write(Held(), tb, chunk, done) : platform.Read(Held(), tb, chunk, done);
      if (moved && done == chunk) {
        if (!write) std::memcpy(into + pos, tb, chunk);
        break;
      }
      // Without the dialog, any failed or short chunk ends the transfer with false, and chunks
      // already moved stay moved.
      if (!errorDlg) return false;
      std::string text = NTErrorText(platform.LastError(), drive, lba, count);
      BoxAnswer a = AskAbortRetryIgnore(prompt, write ? "NT_write error" : "NT_read error", text);
      // Abort, or any other answer, gives false.
      if (a != BoxAnswer::Retry && a != BoxAnswer::Ignore) return false;
      // A failed or short transfer may have moved the pointer: put it back on
      // the chunk (for Retry) or on the next one (for Ignore, where a read
      // gives zeros).
      const bool skip = a == BoxAnswer::Ignore;
      if (skip && !write) std::memset(into + pos, 0, chunk);
      // Example for Ignore: with start at 1024 and a failed 512-byte chunk at pos 0, the pointer
      // is moved to 1536.
      if (!platform.Seek(Held(), start + pos + (skip ? chunk : 0))) return false;
      if (skip) break;
    }
    pos += chunk;
  }
  return true;
}

// Opens its own handle with no access rights, separate from the handle held for transfers.
bool PDiskIO::Impl::NTGetGeometry(uint8_t drive, DiskGeometry& g) {
  auto path = PhysicalPath(drive);
  if (!path) return false;
  DeviceHandle h(platform, platform.Open(*path, 0, winval::kShareRead | winval::kShareWrite,
                                         winval::kOpenExisting, 0));
  if (!h.valid()) return false;
  // Floppy drives are checked with the check-verify call first, and a failing check ends the query
  // with false.
  if (drive < 0x80) {
    uint32_t returned = 0;
    if (!platform.IoControl(h.get(), winval::kIoctlStorageCheckVerify, nullptr, 0, nullptr, 0,
                            returned))
      return false;
  }
  return QueryGeometry(platform, h.get(), g);
}

// ---- Windows 9x family ----

bool PDiskIO::Impl::ExtCall(uint32_t code, const win9x::ExtPacket& packet) {
  // Every extension call fails when no driver is loaded. The packet is encoded to its fixed size
  // and sent without an output buffer; results land in memory that the packet points at.
  if (!extDriver.valid()) return false;
  auto raw = win9x::EncodeExtPacket(packet);
  uint32_t returned = 0;
  return platform.IoControl(extDriver.get(), code, raw.data(), win9x::kExtPacketSize, nullptr, 0,
                            returned);
}

bool PDiskIO::Impl::ExtParams(uint8_t drive, win9x::ExtDriveParams& out) {
  std::array<uint8_t, win9x::kExtParamsSize> buf{};
  // The driver fills buf through the 32-bit address in the packet, so a platform that gives
  // address 0 cannot ask.
  win9x::PrepareExtParams(buf);
  uint32_t address = platform.BufferAddress(buf.data());
  if (address == 0) return false;
  if (!ExtCall(win9x::kExtGetParams, {drive, 0, 1, address, 0})) return false;
  out = win9x::DecodeExtParams(buf);
  return true;
}

// The driver moves whole sectors of the drive's size; 512 when it does not
// tell. An unusable size refuses the transfer.
bool PDiskIO::Impl::ExtSectorSize(uint8_t drive, uint32_t& size) {
  // The memo's lambda asks the driver. A failed query gives 512, and the lambda's result decides
  // whether the size is usable.
  return extSectorSizes.Get(drive, size, [&](uint32_t& asked) {
    win9x::ExtDriveParams e;
    asked = ExtParams(drive, e) ? e.bytesPerSector : kDefaultSectorSize;
    return ValidSectorSize(asked);
  });
}

// Called only between retries of a failed read, where its result is not checked.
bool PDiskIO::Impl::ResetDisk(uint8_t drive) {
  win9x::Registers r;
  r.EAX = 0x0000;  // AH = 0: reset
  r.EDX = drive;
  return win9x::VWin32Int13(platform, r);
}

bool PDiskIO::Impl::GetBiosParams(uint8_t drive, win9x::BiosParams& out) {
  win9x::Registers r;
  r.EAX = 0x0800;  // AH = 8: drive parameters
  r.EDX = drive;
  if (!win9x::VWin32Int13(platform, r)) return false;
  out = win9x::DecodeBiosParams(r);
  return true;
}

bool PDiskIO::Impl::W9xTransfer(bool write, uint8_t drive, uint32_t lba, uint16_t count,
                                uint8_t* into, const uint8_t* from, size_t size, bool verify,
                                bool errorDlg) {
  // If INT13EXT is turned off or the driver failed to load, the transfer is refused; this path
  // never falls back to plain INT 13h.
  if (!self.PDiskUseINT13EXT || !extDriver.valid()) return false;
  uint32_t ss = 0;
  if (!ExtSectorSize(drive, ss)) return false;
  // The caller's buffer must hold count whole sectors of the driver's size.
  if (uint64_t{count} * ss > size) return false;
  uint8_t* tb = TransferBuffer();
  uint32_t address = platform.BufferAddress(tb);
  if (address == 0) return false;
  const char* caption = write ? "ExtendedWrite error" : "ExtendedRead error";
  // One sector per driver call, at lba + i, staged through the transfer buffer.
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t offset = uint64_t{i} * ss;
    if (write) std::memcpy(tb, from + offset, ss);
    win9x::ExtPacket packet{drive, lba + i, 1, address, static_cast<uint8_t>(verify ? 1 : 0)};
    for (;;) {
      if (ExtCall(write ? win9x::kExtWrite : win9x::kExtRead, packet)) {
        if (!write) std::memcpy(into + offset, tb, ss);
        break;
      }
      if (!errorDlg) return false;
      std::string text = ExtErrorText(write ? "writing" : "reading", drive, lba, count);
      BoxAnswer a = AskAbortRetryIgnore(prompt, caption, text);
      // Retry first resets the disk, for reads only, then repeats the same sector.
      if (a == BoxAnswer::Retry) {
        if (!write) ResetDisk(drive);
        continue;
      }
      if (a != BoxAnswer::Ignore) return false;
      // Ignore moves on to the next sector; for a read, this sector's part of the buffer is filled
      // with zeros.
      if (!write) std::memset(into + offset, 0, ss);
      break;
    }
  }
  return true;
}

bool PDiskIO::Impl::W9xGetDriveParams(uint8_t drive, TDriveParams& params) {
  // Hard disks take their parameters from the extension driver, and the cached sector size is
  // refreshed so later transfers use it. Floppy drives use the BIOS query through VWIN32.
  if (drive >= 0x80) {
    if (!self.PDiskUseINT13EXT) return false;
    win9x::ExtDriveParams e;
    if (!ExtParams(drive, e)) return false;
    if (!win9x::ParamsFromExt(e, params)) return false;
    extSectorSizes.Set(drive, params.BytesPerSector);
    return true;
  }
  if (!self.PDiskUseINT13) return false;
  win9x::BiosParams b;
  if (!GetBiosParams(drive, b)) return false;
  return win9x::ParamsFromBios(drive, b, params);
}

// ---- public face ----

PDiskIO::PDiskIO(DiskPlatform& platform, Prompt& prompt, UnloadList& unload)
    : impl_(std::make_unique<Impl>(*this, platform, prompt, unload)) {}

PDiskIO::~PDiskIO() = default;

void PDiskIO::InitPDiskIO() { impl_->Init(); }

void PDiskIO::ExitPDiskIO() { impl_->Exit(); }

// Chooses the path by platform family. The buffer size is passed along so that either path can
// refuse a buffer that is too small.
bool PDiskIO::PReadSectors(uint8_t drive, uint32_t lba, uint16_t count, std::span<uint8_t> buf,
                           bool errorDlg) {
  if (impl_->isNT)
    return impl_->NTTransfer(Direction::Read, drive, lba, count, buf.data(), nullptr, buf.size(),
                             errorDlg);
  return impl_->W9xTransfer(false, drive, lba, count, buf.data(), nullptr, buf.size(), false,
                            errorDlg);
}

// verify reaches only the Windows 9x packet; the NT path never receives it.
bool PDiskIO::PWriteSectors(uint8_t drive, uint32_t lba, uint16_t count,
                            std::span<const uint8_t> buf, bool verify, bool errorDlg) {
  if (impl_->isNT)
    return impl_->NTTransfer(Direction::Write, drive, lba, count, nullptr, buf.data(), buf.size(),
                             errorDlg);
  return impl_->W9xTransfer(true, drive, lba, count, nullptr, buf.data(), buf.size(), verify,
                            errorDlg);
}

// On NT, the drive's geometry is read first and then turned into drive parameters by
// ParamsFromGeometry.
bool PDiskIO::PGetDriveParams(uint8_t drive, TDriveParams& params) {
  if (!impl_->isNT) return impl_->W9xGetDriveParams(drive, params);
  DiskGeometry g;
  if (!impl_->NTGetGeometry(drive, g)) return false;
  return ParamsFromGeometry(g, params);
}

}  // namespace qz
