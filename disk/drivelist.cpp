/*
 * Finds FAT volumes on a device and mounts each as a TFATdrive appended to the list. A device
 * without a partition table becomes one drive over all its sectors; otherwise the master table is
 * read and the chain of extended tables is followed recursively. Each table's FAT entries are
 * added before its extended entries are followed, and a visited set plus a depth bound stop a
 * table being read twice or the walk going on without end. Lost and rebuilt volumes enter through
 * AddVirtualDrive with their own condition.
 */
#include "disk/drivelist.h"

#include <algorithm>

#include "disk/bytes.h"
#include "disk/fat.h"

namespace qz {

namespace {

bool IsFATPartition(uint8_t type) {
  switch (type) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x0B:
    case 0x0C:
    case 0x0E:
      return true;
    default:
      return false;
  }
}

bool IsExtendedPartition(uint8_t type) { return type == 0x05 || type == 0x0F; }

// A buffer of one device sector, at least 512 bytes (the table's size).
std::vector<uint8_t> SectorBuffer(const TDevice& dev) {
  return std::vector<uint8_t>(std::max<size_t>(512, dev.BytesPerSec));
}

struct PartEntry {
  uint8_t type;
  uint32_t start;
  uint32_t count;
};

PartEntry EntryAt(const std::vector<uint8_t>& sec, int i) {
  // Four 16-byte entries start at byte 446: entry 2 lies at 478, its type at byte 4, start and
  // sector count as little-endian 32-bit values at 8 and 12.
  const uint8_t* e = sec.data() + 446 + 16 * i;
  return {e[4], GetLE32(e + 8), GetLE32(e + 12)};
}

}  // namespace

void TDriveList::clear() {
  for (auto& d : drives) d.reset();
  drives.clear();
}

TCustomDrive* TDriveList::GetDrive(int i) const {
  // Out of range gives null, where TDeviceList::GetDevice throws.
  if (i < 0 || i >= count()) return nullptr;
  return drives[static_cast<size_t>(i)].get();
}

TCustomDrive& TDriveList::AddMounted(TDevice* dev, uint8_t condition, uint32_t posBootSec,
                                     uint32_t partOfs, uint32_t sectors, bool quiet) {
  auto d = std::make_unique<TFATdrive>();
  d->condition = condition;
  d->dev = dev;
  d->PosBootSec = posBootSec;
  d->PartOfs = partOfs;
  d->PartSectors = sectors;
  TFATdrive& drive = *d;
  // Added before mounting, so a drive stays in the list whatever MountDrive answers; the reference
  // stays valid because it names the heap object, not the vector slot.
  drives.push_back(std::move(d));
  drive.MountDrive(quiet);
  return drive;
}

void TDriveList::AddVirtualDrive(TDevice* dev, uint32_t posBootSec, uint32_t physsec,
                                 uint32_t seccount, bool quiet) {
  // The suffix is added after mounting, to the name as it stands then.
  AddMounted(dev, 1, posBootSec, physsec, seccount, quiet).name += " (lost)";
}

void TDriveList::AddFATdrive(TDevice* dev, uint32_t start, uint32_t sectors, bool quiet) {
  // The boot sector lies at the partition's first sector.
  AddMounted(dev, 0, start, start, sectors, quiet);
}

bool TDriveList::DetectDrives(TDevice* dev, bool quiet) {
  if (dev == nullptr) return false;
  std::vector<uint8_t> sec = SectorBuffer(*dev);
  // Sector 0 is read only to test the device; the error box is asked for unless Attr is 1.
  if (!dev->ReadSec(0, 1, sec, dev->Attr != 1)) return false;
  if (dev->InfoFlags & 1) {
    DetectPartitions(dev, 0, 0, quiet);
  } else {
    AddFATdrive(dev, 0, dev->TotalSec, quiet);
  }
  // True once sector 0 was read, even when no drive was added.
  return true;
}

void TDriveList::DetectPartitions(TDevice* dev, uint32_t physsec, uint32_t firstExtended,
                                  bool quiet) {
  // Each call starts with an empty visited set.
  std::set<uint32_t> visited;
  WalkTable(dev, physsec, firstExtended, quiet, 0, visited);
}

void TDriveList::WalkTable(TDevice* dev, uint32_t physsec, uint32_t firstExtended, bool quiet,
                           int depth, std::set<uint32_t>& visited) {
  if (dev == nullptr || depth > kMaxExtendedDepth) return;
  // A table outside the device, or one already read, is not read again.
  if (dev->TotalSec > 0 && physsec >= dev->TotalSec) return;
  // A table already read is not read again, so a chain pointing back on itself stops.
  if (!visited.insert(physsec).second) return;
  std::vector<uint8_t> sec = SectorBuffer(*dev);
  if (!dev->ReadSec(physsec, 1, sec, false)) return;
  // A sector without the 0x55 0xAA signature at 510 is not taken as a table; the buffer holds at
  // least 512 bytes, so these indices exist.
  if (sec[510] != 0x55 || sec[511] != 0xAA) return;

  auto beyondDevice = [&](uint64_t at) { return dev->TotalSec > 0 && at >= dev->TotalSec; };
  for (int i = 0; i < 4; ++i) {
    PartEntry e = EntryAt(sec, i);
    if (!IsFATPartition(e.type) || e.start == 0 || e.count == 0) continue;
    // FAT starts count from this table's own sector: an entry starting at 63 in the table at 1000
    // gives a drive at 1063.
    uint64_t at = uint64_t{e.start} + physsec;
    if (at > UINT32_MAX || beyondDevice(at)) continue;
    AddFATdrive(dev, static_cast<uint32_t>(at), e.count, quiet);
  }
  for (int i = 0; i < 4; ++i) {
    PartEntry e = EntryAt(sec, i);
    if (!IsExtendedPartition(e.type) || e.start == 0 || e.count == 0) continue;
    // Starts in an extended table count from the first extended partition.
    uint64_t at = firstExtended == 0 ? uint64_t{e.start} : uint64_t{firstExtended} + e.start;
    if (at > UINT32_MAX || beyondDevice(at)) continue;
    uint32_t next = static_cast<uint32_t>(at);
    WalkTable(dev, next, firstExtended == 0 ? next : firstExtended, quiet, depth + 1, visited);
  }
}

}  // namespace qz
