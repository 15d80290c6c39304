// The volumes found on the devices: one per device without a partition
// table, or one per FAT partition of its table and extended chain.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "disk/devices.h"

namespace qz {

class TDriveList {
 public:
  TDriveList() = default;
  TDriveList(const TDriveList&) = delete;
  TDriveList& operator=(const TDriveList&) = delete;
  ~TDriveList() { clear(); }

  int count() const { return static_cast<int>(drives.size()); }
  // Frees every drive, in index order.
  void clear();
  // The drive at index i from 0; null outside the list.
  TCustomDrive* GetDrive(int i) const;

  // A drive found by a scan for lost volumes: mounted (quietly when asked)
  // and named by its label with " (lost)".
  void AddVirtualDrive(TDevice* dev, uint32_t posBootSec, uint32_t physsec, uint32_t seccount,
                       bool quiet);
  // Reads device sector 0 and adds the device's drives: the partitions when
  // the device begins with a partition table, else exactly one drive for the
  // whole device, whether it mounts or not. False only when sector 0 cannot
  // be read. quiet mounts without any box (the poll path of the control).
  bool DetectDrives(TDevice* dev, bool quiet = false);
  // Adds the FAT partitions of the table at device sector physsec and walks
  // its extended entries; firstExtended is 0 for the main table, else the
  // start of the first extended partition.
  void DetectPartitions(TDevice* dev, uint32_t physsec, uint32_t firstExtended, bool quiet = false);

  std::vector<std::unique_ptr<TCustomDrive>> drives;

 private:
  // Longest chain of extended tables followed.
  static constexpr int kMaxExtendedDepth = 128;
  void WalkTable(TDevice* dev, uint32_t physsec, uint32_t firstExtended, bool quiet, int depth,
                 std::set<uint32_t>& visited);
  void AddFATdrive(TDevice* dev, uint32_t start, uint32_t sectors, bool quiet);
  // Appends a FAT drive with these fields and mounts it.
  TCustomDrive& AddMounted(TDevice* dev, uint8_t condition, uint32_t posBootSec, uint32_t partOfs,
                           uint32_t sectors, bool quiet);
};

}  // namespace qz
