// The analysis class of the FAT reader: recognition of FAT structures in raw
// sectors. The lost-drive and lost-data searches build on it; the reader
// itself uses its name and cluster-value helpers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qz {

// Cluster value kinds, as codes.
constexpr uint8_t kClusInUse = 1;
constexpr uint8_t kClusFree = 2;
constexpr uint8_t kClusBad = 4;  // reserved or bad
constexpr uint8_t kClusEnd = 8;  // end of chain

class TFATAnalyser {
 public:
  virtual ~TFATAnalyser() = default;

  // The 11 name bytes of a directory entry as base, point and extension.
  // Every blank is dropped, wherever it stands; the point comes only with a
  // non-empty extension. Bytes pass unchanged (8-bit text). Fewer than 11
  // bytes give the empty text.
  static std::string CnvName(std::span<const uint8_t> buf);

  // The kind of a FAT value for FAT type 1 (FAT12), 2 (FAT16) or 3 (FAT32);
  // any other type knows only free (0) and in use.
  static uint8_t ClusterType(uint8_t FATtype, uint32_t value);
};

}  // namespace qz
