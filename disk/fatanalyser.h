// The analysis class of the FAT reader: recognition of FAT structures in raw
// sectors and on mounted volumes, and the lost-drive analysis that rebuilds a
// volume whose boot sector is gone from its FAT copies, directory clusters
// and root directory. The reader itself uses its name and cluster-value
// helpers.
//
// The raw-buffer tests read only the buffer's bytes: a record or entry that
// would end past the buffer counts as absent.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qz {

class TDevice;
class TDriveList;
class TFATdrive;
struct TBootSec32;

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
  // Where entry N of a FAT of this type begins, in bytes from the FAT's
  // start: 4 x N for FAT32, 2 x N for FAT16, one and a half bytes an entry
  // for any other type (FAT12).
  static uint64_t FATEntryOffset(uint8_t FATtype, uint64_t N);
  // The value of the entry whose bytes begin at p (four bytes for FAT32,
  // two for the others); odd: an odd-numbered FAT12 entry, whose value
  // holds the upper 12 bits of the two.
  static uint32_t FATEntryValue(const uint8_t* p, uint8_t FATtype, bool odd);

  // ---- raw buffers ----

  // Signature 55 AA, first byte EB and 512 to 8192 bytes per sector.
  static bool IsBootSecB(std::span<const uint8_t> p);
  // The BPB fields at offsets 11 to 35 agree, the media byte aside.
  static bool AreBootSecEqualB(std::span<const uint8_t> p1, std::span<const uint8_t> p2);
  // All 32 bytes are 0.
  static bool IsBlankEntry(std::span<const uint8_t> entry);
  // Copies record recno (32 bytes at recno x 32) to xferbuf and counts recno
  // up; false when the record would end past the buffer.
  static bool GetNextRecordB(std::span<const uint8_t> buf, uint32_t& recno,
                             std::span<uint8_t> xferbuf);
  // Entry N read as the FAT reader reads it from a sector; 0 when the entry
  // does not lie wholly in the buffer.
  static uint32_t GetFATB(std::span<const uint8_t> buf, uint8_t FATtype, uint32_t N);
  // Entry 0 is the start of a FAT copy of this type with one of the media
  // bytes F0, F8 to FE.
  static bool IsFATbeginB(std::span<const uint8_t> buf, uint8_t FATtype);
  // The FAT test, trying FAT32, FAT16 and FAT12: more than 16 link values
  // that each follow the previous one by 1, and no link value held by more
  // than 4 other entries. Linear in the entries of the buffer.
  static bool IsFATB(std::span<const uint8_t> buf, bool& IsFATbegin, uint8_t& FATtype,
                     uint32_t& maxclus);
  // Records 0 and 1 are the "." and ".." directory entries; cluster := the
  // first cluster of record 0.
  static bool IsDirB(std::span<const uint8_t> buf, uint32_t& cluster);
  // Exactly one record is a volume label as a root holds it.
  static bool IsRootB(std::span<const uint8_t> buf);
  // The first 16 records are all plausible directory entries.
  static bool DirEntriesValidB(std::span<const uint8_t> buf, uint32_t ValidClusterCount,
                               uint32_t ValidTotalDataSec);

  // ---- a mounted drive (cluster 0: the sector sec of a fixed root area) ----

  static bool IsDirC(TFATdrive& drv, uint32_t clus, uint32_t sec);
  static bool IsRootC(TFATdrive& drv, uint32_t clus, uint32_t sec);
  static bool DirEntriesValidC(TFATdrive& drv, uint32_t clus, uint32_t sec);
  static bool IsDirEmptyC(TFATdrive& drv, uint32_t clus, uint32_t sec);
  // Reads the whole cluster (a failed read: false) and detects its content.
  static bool IsFileC(TFATdrive& drv, uint32_t scanclus, std::string& fileext, uint8_t& datatype);

  // ---- the lost-drive analysis ----

  // Starts a pass over dev's sectors; completed drives go to drives.
  void AnalyseSecStart(TDevice* dev, TDriveList& drives);
  // Clears every analysis field.
  void AnalyseRestart();
  // Takes device sector physsec; true when it completes a lost drive, which
  // it has then added to the drive list.
  bool AnalyseSec(TDevice* dev, uint32_t physsec, std::span<const uint8_t> buf);
  void AnalyseSecStop();
  // Fills a boot sector of the device's sector size for the layout found.
  static void RebuildBootSec(const TDevice& dev, TBootSec32& pbs, uint8_t FATtype,
                             uint16_t SecPerclus, uint16_t RootEntCnt, uint32_t RootClus,
                             uint32_t OneFATsecSize, uint8_t NumFATs, uint32_t ClusterCount);

  TDevice* AnalyseDev = nullptr;
  uint32_t LastFATsec = 0;
  uint32_t MaxFATclus = 0;
  std::vector<uint8_t> FirstFATsecbuf;  // the first 512 bytes of the first FAT copy
  uint32_t FATstartsec = 0;             // 0: not found
  uint32_t FATendsec = 0;               // 0: not known
  uint8_t NumberOfFATsFound = 0;
  uint32_t OneFATsecsize = 0;
  uint8_t fattype = 0;
  bool FATAreafound = false;
  bool DataAreaFound = false;
  bool RootAreaFound = false;
  uint16_t SecPerClus = 0;
  uint32_t ClusterCount = 0;
  uint32_t FirstDirClus = 0;
  uint32_t FirstDirSec = 0;
  uint32_t FirstDataSec = 0;
  uint8_t succSecValidEntries = 0;
  uint32_t RootSec = 0;
  uint32_t RootClus = 0;
  uint16_t RootEntCnt = 0;  // set from the gap after the last FAT copy (FAT12/16)
  uint8_t succSecValidEntriesRoot = 0;

 private:
  void DeriveClusterCount();
  bool DeriveLayout(uint32_t physsec, uint32_t cluster);
  bool CompleteDrive(TDevice* dev);

  TDriveList* drives_ = nullptr;
  bool firstDirSeen_ = false;
};

}  // namespace qz
