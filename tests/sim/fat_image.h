// Hand-made FAT volumes for tests: a boot-sector writer for any layout
// (also those that mkfs.fat refuses, such as the cluster-count boundaries),
// FAT entries, short and long directory entries, and an MBR writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qz::sim {

struct FatLayout {
  uint16_t bytesPerSec = 512;
  uint8_t secPerClus = 1;
  uint16_t rsvdSecCnt = 1;
  uint8_t numFATs = 2;
  uint16_t rootEntCnt = 512;          // 0 on FAT32
  uint32_t totSec = 0;                // in TotSec16 when it fits (and not fat32Form), else TotSec32
  uint32_t fatSz = 1;                 // in FATsz16 unless fat32Form
  bool fat32Form = false;             // FAT32 boot-sector fields and label place
  uint32_t rootClus = 2;              // FAT32 only
  std::string label = "NO NAME    ";  // 11 bytes, padded with blanks
  std::string oemName = "MSWIN4.1";
  uint8_t media = 0xF8;
};

// Data sectors for a wanted cluster count (first data sector included).
uint32_t TotSecFor(const FatLayout& l, uint32_t clusters);

// One boot sector of l.bytesPerSec bytes, ending with 55 AA.
std::vector<uint8_t> MakeBootSector(const FatLayout& l);

// A whole volume image. Sectors past `sectors` are not held, so a layout
// may claim more sectors than the image has.
class FatImage {
 public:
  FatImage(const FatLayout& l, uint32_t sectors);

  FatLayout layout;
  std::vector<uint8_t> bytes;

  uint32_t FirstFATSec() const { return layout.rsvdSecCnt; }
  uint32_t RootDirSec() const;  // FAT12/16 fixed root area
  uint32_t FirstDataSec() const;
  uint32_t ClusterSec(uint32_t cluster) const;
  uint8_t* Sector(uint32_t sec);
  // FAT type as a reader decides it: by cluster count.
  int FatBits() const;

  // Entry n in every FAT copy (or only copy `copy`).
  void SetFAT(uint32_t n, uint32_t value, int copy = -1);
  // Chains clusters first..first+count-1, ending with an end marker.
  void Chain(uint32_t first, uint32_t count);
  // Directory record `index` counting from sector `sec`.
  void PutRecord(uint32_t sec, uint32_t index, const std::array<uint8_t, 32>& rec);
  void PutClusterRecord(uint32_t cluster, uint32_t index, const std::array<uint8_t, 32>& rec);
  // Bytes at the start of a cluster (and on into the following sectors).
  void PutData(uint32_t cluster, const std::string& data);
};

// A short entry from an 11-byte name (blank-padded).
std::array<uint8_t, 32> ShortEntry(const std::string& name11, uint8_t attr, uint32_t cluster,
                                   uint32_t size);
// The checksum of an 11-byte short name, as long-name parts carry it.
uint8_t ShortNameChecksum(const std::array<uint8_t, 32>& shortEntry);
// The long-name parts for a name, in disk order (last part first).
std::vector<std::array<uint8_t, 32>> LongEntries(const std::u16string& name, uint8_t checksum);

struct MbrEntry {
  uint8_t type = 0;
  uint32_t start = 0;
  uint32_t count = 0;
};
// A partition-table sector (512 bytes, 55 AA) with up to four entries.
std::vector<uint8_t> MakePartitionTable(const std::vector<MbrEntry>& entries);

}  // namespace qz::sim
