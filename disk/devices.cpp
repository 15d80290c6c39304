/*
 * Reads and writes device sectors through a shared read-ahead cache of DeviceCache::kLines lines
 * held in DiskSystem, and sends each transfer to the physical or logical sector unit by driver.
 * Reads serve what they can from lines, fill the lowest-scored line from the device, and read any
 * remainder directly; writes drop every line they overlap. DetectCacheLineSize times single-sector
 * reads to choose a line length. TDeviceList probes BIOS drives and drive letters, turns the
 * usable ones into devices and names them; the file and directory classes copy their fields
 * between objects.
 */
#include "disk/devices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "disk/statusdlg.h"

namespace qz {

namespace {

// A nonzero power of two: 512 passes, 0 and 520 do not.
bool SectorSizeUsable(uint32_t size) { return size != 0 && (size & (size - 1)) == 0; }

}  // namespace

TDevice::TDevice(DiskSystem& sys) : sys_(sys) {}

// Lines refer to devices only by pointer, so a freed device must not leave lines claiming its
// data.
TDevice::~TDevice() { InvalidateCache(); }

void TDevice::InvalidateCache() {
  for (auto& line : sys_.cache.lines) {
    if (line.Device == this) {
      line.Device = nullptr;
      line.Score = 0;
    }
  }
}

// Only the first line in array order that holds LBA serves, raising its score to at most 15; every
// other line loses one point per pass. The answer is true only when the whole request was served.
bool TDevice::ReadFromCache(uint32_t& LBA, uint16_t& blocks, std::span<uint8_t>& buf) {
  bool served = false;  // a line of this pass served part of the request
  bool whole = false;
  for (auto& line : sys_.cache.lines) {
    if (served || line.Device != this || LBA < line.FirstSec || LBA > line.LastSec) {
      if (line.Score > 0) --line.Score;
      continue;
    }
    if (line.Score < 15) ++line.Score;
    served = true;
    uint32_t n = blocks;
    bool open = false;
    if (static_cast<uint64_t>(LBA) + blocks - 1 > line.LastSec) {
      n = line.LastSec - LBA + 1;
      open = true;
    }
    size_t bytes = static_cast<size_t>(n) * BytesPerSec;
    size_t from = static_cast<size_t>(LBA - line.FirstSec) * BytesPerSec;
    std::memcpy(buf.data(), line.Data.get() + from, bytes);
    if (open) {
      LBA += n;
      blocks = static_cast<uint16_t>(blocks - n);
      buf = buf.subspan(bytes);
    } else {
      whole = true;
    }
  }
  return whole;
}

bool TDevice::ReadDirect(uint32_t LBA, uint16_t blocks, std::span<uint8_t> buf, bool ErrorDlg) {
  // Only driver 0 gets ErrorDlg; any other driver than 0 or 1 fails.
  switch (driver) {
    case 0:
      return sys_.pdisk.PReadSectors(drv, LBA, blocks, buf, ErrorDlg);
    case 1:
      return sys_.ldisk.LReadSectors(drv, LBA, blocks, buf);
    default:
      return false;
  }
}

bool TDevice::ReadSec(uint32_t LBA, uint16_t blocks, std::span<uint8_t> buf, bool ErrorDlg) {
  if (!SectorSizeUsable(BytesPerSec)) return false;
  size_t need = static_cast<size_t>(blocks) * BytesPerSec;
  if (buf.size() < need) return false;
  // The span is cut to the request so cache copies and direct reads never run past it.
  buf = buf.first(need);
  if (blocks == 0) return ReadDirect(LBA, blocks, buf, ErrorDlg);

  DeviceCache& cache = sys_.cache;
  if (cache.DeviceCacheEnabled && FUseCache && cachesec > 0) {
    // On a partial serve, LBA, blocks and buf now describe only the rest.
    if (ReadFromCache(LBA, blocks, buf)) return true;

    // Victim: the lowest score, ties to the lowest index.
    int victim = 0;
    uint8_t best = 15;
    for (int i = 0; i < DeviceCache::kLines; ++i) {
      if (cache.lines[i].Score < best) {
        victim = i;
        best = cache.lines[i].Score;
      }
    }

    if (LBA < TotalSec) {
      uint32_t n = cachesec;
      // The fill stops at the end of the device, at the line's 2 MiB capacity and at the 16-bit
      // count: cachesec 1000 with 4096-byte sectors gives 2097152 / 4096 = 512 sectors.
      if (static_cast<uint64_t>(LBA) + cachesec > TotalSec) n = TotalSec - LBA;
      n = std::min<uint32_t>(n, TCacheLine::kDataSize / BytesPerSec);
      n = std::min<uint32_t>(n, 0xFFFF);
      TCacheLine& line = cache.lines[victim];
      if (!line.Data) line.Data = std::make_unique<uint8_t[]>(TCacheLine::kDataSize);
      // The line is empty while it fills: a failed fill leaves no stale claim.
      line.Device = nullptr;
      line.Score = 0;
      std::span<uint8_t> data(line.Data.get(), static_cast<size_t>(n) * BytesPerSec);
      if (ReadDirect(LBA, static_cast<uint16_t>(n), data, ErrorDlg)) {
        line.Device = this;
        line.Score = 15;
        line.FirstSec = LBA;
        line.LastSec = LBA + n - 1;
        // A request longer than the line is served in part here and its remainder falls through to
        // the direct read.
        if (ReadFromCache(LBA, blocks, buf)) return true;
      }
    }
  }
  // Reached without a cache, when LBA lies beyond the device, when the fill fails, or for the part
  // no line holds.
  return ReadDirect(LBA, blocks, buf, ErrorDlg);
}

bool TDevice::WriteSec(uint32_t LBA, uint16_t blocks, std::span<const uint8_t> buf, bool verify,
                       bool ErrorDlg) {
  if (!SectorSizeUsable(BytesPerSec)) return false;
  size_t need = static_cast<size_t>(blocks) * BytesPerSec;
  if (buf.size() < need) return false;
  buf = buf.first(need);
  // A line holding any written sector would answer stale data afterwards.
  if (blocks > 0) {
    // Computed in 64 bits so a run ending past sector 2^32 - 1 does not wrap below LBA.
    uint64_t last = static_cast<uint64_t>(LBA) + blocks - 1;
    for (auto& line : sys_.cache.lines) {
      if (line.Device == this && LBA <= line.LastSec && last >= line.FirstSec) {
        line.Device = nullptr;
        line.Score = 0;
      }
    }
  }
  switch (driver) {
    case 0:
      return sys_.pdisk.PWriteSectors(drv, LBA, blocks, buf, verify, ErrorDlg);
    case 1:
      // The logical unit takes neither verify nor ErrorDlg.
      return sys_.ldisk.LWriteSectors(drv, LBA, blocks, buf);
    default:
      return false;
  }
}

void TDevice::DetectCacheLineSize() {
  // Devices under 2048 sectors, or with an unusable sector size, get no read-ahead.
  if (TotalSec < 2048 || !SectorSizeUsable(BytesPerSec)) {
    cachesec = 0;
    return;
  }
  // At least 2048 bytes, and a whole sector when sectors are larger.
  std::vector<uint8_t> sector(std::max<size_t>(2048, BytesPerSec));
  // The timed reads must reach the device, so this device's cache is turned off here and stays off
  // until UseCache(true).
  UseCache(false);
  // An untimed read of sector 0 first; if it fails the device gets no read-ahead.
  if (!ReadSec(0, 1, sector, false)) {
    cachesec = 0;
    return;
  }
  const uint32_t t0 = sys_.clock.TickCount();
  uint32_t n = 0;
  bool ok = true;
  while (ok && TickDiff(sys_.clock.TickCount(), t0) < 100) {
    if (n >= TotalSec) break;  // the whole device answered in time
    ok = ReadSec(n, 1, sector, false);
    ++n;
  }
  if (!ok) {
    cachesec = 0;
    return;
  }
  // Ten times the sectors read in 100 ticks: 30 reads give 300, capped at 2097152 / BytesPerSec
  // (4096 for 512-byte sectors); one read or none gives 1.
  cachesec = n <= 1 ? 1 : 10 * n;
  if (static_cast<uint64_t>(cachesec) * BytesPerSec > TCacheLine::kDataSize)
    cachesec = TCacheLine::kDataSize / BytesPerSec;
}

ListIndexError::ListIndexError(int index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")"),
      index_(index) {}

TDevice* TDeviceList::GetDevice(int i) const {
  // Throws where TDriveList::GetDrive returns null.
  if (i < 0 || i >= count()) throw ListIndexError(i);
  return devices[static_cast<size_t>(i)].get();
}

int TDeviceList::IndexOf(const TDevice* dev) const {
  for (size_t i = 0; i < devices.size(); ++i)
    if (devices[i].get() == dev) return static_cast<int>(i);
  return -1;
}

std::string TDeviceList::GetDeviceText(int devno, bool sizetext) const {
  // No device, no text: the disk layer raises nothing across its interface.
  if (devno < 0 || devno >= count()) return "";
  const TDevice* d = GetDevice(devno);
  if (d == nullptr) return "";
  std::string text;
  if (d->driver == 0) {
    switch (d->DevType) {
      case 1:
        text = "floppy disk #";
        break;
      case 2:
        text = "removable disk #";
        break;
      case 3:
        text = "fixed disk #";
        break;
      case 5:
        text = "CD-ROM #";
        break;
      default:
        text = "unknown disk #";
        break;
    }
    // Numbered by place in the list from 1, not by BIOS number.
    text += std::to_string(devno + 1);
  } else if (d->driver == 1) {
    text = "Windows drive ";
    // Drive 1 gives 'A', 3 gives 'C'.
    text += static_cast<char>(0x40 + d->drv);
    text += ":";
  } else {
    return "";
  }
  if (sizetext) {
    // Counts 2048 sectors as one MB, whatever the sector size.
    double x = d->TotalSec / 2048.0;
    const char* unit = " MB)";
    if (x >= 1000) {
      x /= 1024;
      unit = " GB)";
    }
    char num[64];
    std::snprintf(num, sizeof num, "%.2f", x);
    std::string number = num;
    std::string sep = sys_.platform.DecimalSeparator();
    if (size_t dot = number.find('.'); dot != std::string::npos) number.replace(dot, 1, sep);
    text += "   (" + number + unit;
  }
  return text;
}

void TDeviceList::DetectDevices2() { Detect(false, nullptr); }

void TDeviceList::DetectDevices(TStatusDialog* dlg) { Detect(true, dlg); }

void TDeviceList::Detect(bool older, TStatusDialog* dlg) {
  auto status = [dlg](const std::string& line1) {
    if (dlg != nullptr) dlg->UpdateStatus("Scanning drives", line1, "Please wait...", "", "");
  };
  // Physical disks by BIOS number: the removable ones, or (older) all.
  for (unsigned bios = 0x80; bios <= 0xFF; ++bios) {
    status("Checking BIOS drive " + std::to_string(bios));
    TDriveParams p;
    if (!sys_.pdisk.PGetDriveParams(static_cast<uint8_t>(bios), p)) continue;
    // The newer detection keeps only drive type 2; the older one keeps every type.
    if (!older && p.DriveType != 2) continue;
    // A sector size must be a power of two no larger than 0x8000, so it fits BytesPerSec.
    if (!SectorSizeUsable(p.BytesPerSector) || p.BytesPerSector > 0x8000) continue;
    auto d = std::make_unique<TDevice>(sys_);
    // Only a floppy found by the older detection is marked as having no partition table.
    d->InfoFlags = older && p.DriveType == 1 ? 0 : 1;
    d->driver = 0;
    d->drv = static_cast<uint8_t>(bios);
    d->TotalSec = p.TotalSectors;
    d->BytesPerSec = static_cast<uint16_t>(p.BytesPerSector);
    // The older detection turns types above 3 into 0; Attr is set only by the older detection.
    d->DevType = static_cast<uint8_t>(!older || p.DriveType <= 3 ? p.DriveType : 0);
    d->Attr = older ? (p.Removable & 1) : 0;
    d->DetectCacheLineSize();
    devices.push_back(std::move(d));
  }
  // FAT volumes by letter: B: (older: A:) to Z:.
  for (uint8_t drive = older ? 1 : 2; drive <= 26; ++drive) {
    TDriveParams p;
    if (!sys_.ldisk.LGetDriveParams(drive, p)) continue;
    if (!SectorSizeUsable(p.BytesPerSector) || p.BytesPerSector > 0x8000) continue;
    std::string root;
    root += static_cast<char>(0x40 + drive);
    root += ":\\";
    // Shown only for letters whose geometry query answered.
    status("Checking Windows drive " + root);
    VolumeInfo vi;
    if (!sys_.platform.VolumeInformation(root, vi)) continue;
    std::string fs = vi.FileSystem;
    // Upper-cased so any file system name containing FAT, in either case, is taken.
    for (char& c : fs)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (fs.find("FAT") == std::string::npos) continue;
    auto d = std::make_unique<TDevice>(sys_);
    d->InfoFlags = 0;
    d->driver = 1;
    d->drv = drive;
    switch (sys_.platform.DriveTypeOf(root)) {
      case winval::kDriveRemovable:
        d->DevType = 2;
        break;
      case winval::kDriveFixed:
        d->DevType = 3;
        break;
      case winval::kDriveRemote:
        d->DevType = 4;
        break;
      case winval::kDriveCdrom:
        d->DevType = 5;
        break;
      case winval::kDriveRamdisk:
        d->DevType = 6;
        break;
      default:
        d->DevType = 0;
        break;
    }
    d->TotalSec = p.TotalSectors;
    d->BytesPerSec = static_cast<uint16_t>(p.BytesPerSector);
    d->Attr = (p.Removable & 1) ? 1 : 0;
    d->DetectCacheLineSize();
    devices.push_back(std::move(d));
  }
  // Names are set after all devices are added, and every device in the list is renamed, also ones
  // present before this call.
  for (int i = 0; i < count(); ++i) devices[static_cast<size_t>(i)]->name = GetDeviceText(i, true);
}

// The size is not copied; dest keeps its own.
void TCustomFile::duplicate(TCustomFile& dest) const {
  dest.name = name;
  dest.drive = drive;
  dest.flags = flags;
  dest.condition = condition;
  dest.parent = parent;
}

TCustomDirectory::~TCustomDirectory() {
  if (Children) Children->clear();
  Children.reset();
}

// Keeps the emptied list, so the directory still counts as loaded.
void TCustomDirectory::DeleteChildren() {
  if (Children) Children->clear();
}

void TCustomDirectory::duplicate(TCustomDirectory& dest) const {
  // Copying onto itself would free its own children.
  if (&dest == this) return;
  dest.name = name;
  dest.drive = drive;
  dest.flags = flags;
  dest.condition = condition;
  dest.parent = parent;
  // Two directories owning one list would free it twice: the copy starts
  // unloaded and reads its entries again when it is opened.
  dest.DeleteChildren();
  dest.Children.reset();
  dest.expanded = false;
}

}  // namespace qz
