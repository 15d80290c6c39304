// The read side of a FAT12/16/32 volume: boot-sector and directory records,
// the volume object (mount, layout, FAT entries, directory walk with long
// names, file handle reads) and a read-only stream over one file.
//
// Sector numbers are volume-relative (sector 0 is the volume's boot
// sector); ReadSec adds the partition offset. Nothing here writes to a
// volume, and nothing here throws: failures come back as False or 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "seams/codepage.h"
#include "disk/devices.h"
#include "disk/fatanalyser.h"
#include "disk/stream.h"

namespace qz {

class TOptions;

// The first 36 bytes, which both boot-sector forms share.
struct TBootSecCommon {
  std::array<uint8_t, 3> BS_jmpBoot{};
  std::array<uint8_t, 8> BS_OEMName{};
  uint16_t BPB_BytesPSec = 0;
  uint8_t BPB_SecPerClus = 0;
  uint16_t BPB_RsvdSecCnt = 0;
  uint8_t BPB_NumFATs = 0;
  uint16_t BPB_RootEntCnt = 0;
  uint16_t BPB_TotSec16 = 0;
  uint8_t BPB_Media = 0;
  uint16_t BPB_FATsz16 = 0;
  uint16_t BPB_SecPerTrk = 0;
  uint16_t BPB_NumHeads = 0;
  uint32_t BPB_HiddSec = 0;
  uint32_t BPB_TotSec32 = 0;
};

// The FAT12/16 boot sector from BS_jmpBoot to BS_FilSysType (62 bytes).
struct TBootSec : TBootSecCommon {
  static constexpr size_t kSize = 62;
  uint8_t BS_DrvNum = 0;
  uint8_t BS_Reserved1 = 0;
  uint8_t BS_BootSig = 0;
  uint32_t BS_VolID = 0;
  std::array<uint8_t, 11> BS_VolLab{};
  std::array<uint8_t, 8> BS_FilSysType{};

  // From at least kSize bytes; shorter input reads as zeros past its end.
  static TBootSec Decode(std::span<const uint8_t> raw);
  void Encode(std::span<uint8_t, kSize> out) const;
};

// The FAT32 boot sector from BS_jmpBoot to BS32_FilSysType (90 bytes). A
// drive keeps the first 90 bytes of every boot sector in this form.
struct TBootSec32 : TBootSecCommon {
  static constexpr size_t kSize = 90;
  uint32_t BPB_FATSz32 = 0;
  uint16_t BPB_ExtFlags = 0;
  uint16_t BPB_FSVer = 0;
  uint32_t BPB_RootClus = 0;
  uint16_t BPB_FSInfo = 0;
  uint16_t BPB_BkBootSec = 0;
  std::array<uint8_t, 12> BPB_Reserved{};
  uint8_t BS32_DrvNum = 0;
  uint8_t BS32_Reserved1_ = 0;
  uint8_t BS32_BootSig = 0;
  std::array<uint8_t, 4> BS32_VolID{};
  std::array<uint8_t, 11> BS32_VolLab{};
  std::array<uint8_t, 8> BS32_FilSysType{};

  static TBootSec32 Decode(std::span<const uint8_t> raw);
  void Encode(std::span<uint8_t, kSize> out) const;
  // The same bytes read as a FAT12/16 boot sector.
  TBootSec AsBootSec() const;
};

// The FAT32 FSInfo sector. A drive holds one; nothing reads or fills it.
struct TFSInfo {
  uint32_t FSI_LeadSig = 0;
  std::array<uint8_t, 480> FSI_Reserved1{};
  uint32_t FSI_StrucSig = 0;
  uint32_t FSI_FreeCount = 0;
  uint32_t FSI_NxtFree = 0;
  std::array<uint8_t, 12> FSI_Reserved2{};
  uint32_t FSI_TrailSig = 0;
};

// Attribute bits of a directory entry.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolumeId = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrLongName = 0x0F;
// First name byte of a deleted entry, and of the end marker.
constexpr uint8_t kDeletedMarker = 0xE5;

// A 32-byte directory entry. Long-name parts are read into the same record
// and taken apart by byte position (Encode gives the bytes back unchanged).
struct TDirEntry {
  static constexpr size_t kSize = 32;
  std::array<uint8_t, 11> DIR_Name{};
  uint8_t DIR_Attr = 0;
  uint8_t DIR_NTRes = 0;
  uint8_t DIR_CrtTimeTenth = 0;
  uint16_t DIR_CrtTime = 0;
  uint16_t DIR_CrtDate = 0;
  uint16_t DIR_LstAccDate = 0;
  uint16_t DIR_FstClusHI = 0;
  uint16_t DIR_WrtTime = 0;
  uint16_t DIR_WrtDate = 0;
  uint16_t DIR_FstClusLO = 0;
  uint32_t DIR_FileSize = 0;

  static TDirEntry Decode(std::span<const uint8_t> raw);
  void Encode(std::span<uint8_t, kSize> out) const;
  uint32_t FirstCluster() const {
    return (static_cast<uint32_t>(DIR_FstClusHI) << 16) | DIR_FstClusLO;
  }
};

// A file handle: a plain value owned by its user.
struct TFATFileInfo {
  uint32_t FI_FirstClus = 0;  // first cluster of the file (0: none)
  uint32_t FI_Cluster = 0;    // cluster holding the current byte position
  uint32_t FI_recpos = 0;     // current byte position
  uint32_t FI_size = 0;       // file size in bytes
  uint32_t FI_LastClus = 0;   // not used
};

class TFATdrive;
class TFATDirectory;
class TFATFile;

// A visit's callback: the item (a file or a directory) and the visit's
// parameter; false ends the visit.
using TProcessDirProc = std::function<bool(TDirItem& item, int UserParams)>;

// A directory of a FAT volume: its entries, deleted ones included, loaded
// on demand, and presented in a tree view and a list view. Loading, the
// visits and the saving of a tree end on every volume: a subdirectory whose
// first cluster is 0, 1 or past the volume is empty, a fixed root area ends
// with its last sector, and a walk enters no directory that is already open
// on its path (nor more directories than the volume has room for).
class TFATDirectory : public TCustomDirectory {
 public:
  uint32_t cluster = 0;  // first cluster; 0 for a fixed root area
  uint32_t sector = 0;   // first sector of a fixed root area (with cluster 0)
  uint16_t time = 0;
  uint16_t date = 0;

  // The base copy, then date, time, sector and cluster.
  void duplicate(TCustomDirectory& dest) const override;
  // Its own name (unless it is RelativeToDir) after the names of its
  // parents up to RelativeToDir (or the top), joined with ""; each name as
  // shown.
  std::string GetPath(const TCustomDirectory* RelativeToDir) const override;
  bool Rename(const std::string& aname) override;
  // Adds its subdirectories (loaded with deleted and exclusive loading when
  // not loaded yet) under node, sorted, once; node must carry an object.
  void AddDirToTree(TTreeView* TreeView, TTreeNode* node, bool deleted) override;
  // Caption the name as shown, sub-item 0 empty, sub-item 2 the cluster.
  void ChangeListViewItem(TListItem* listitem) override;
  void AddChildrenToListView(TListView* listview, bool deleted) override {}
  // Directories before files; then by column useIdx: 1 (size) and 3
  // (cluster) as numbers (a text that is none counts as 0), 2 by the
  // entries' FAT date and time, the others by the collation.
  int CompareChildren(TListItem* item1, TListItem* item2, int useIdx) override;
  bool ChildIsSubDir() override;
  // Calls proc for each child in order (and, recursive, for the children
  // of each child directory right after it); children loaded for the visit
  // are freed again at its end. False when proc ended the visit.
  virtual bool ForEachChild(const TProcessDirProc& proc, bool deleted, bool exclusive,
                            bool recursive, int UserParams);

  // Loads the entries afresh: deleted ones with deleted (of the files, with
  // exclusive, only those); a deleted subdirectory only when its first
  // cluster still holds a directory's start. Deleted items get flags bit 0
  // and condition 2, or 1 when their first cluster is free in FAT copy 0.
  void LoadChildren(bool deleted, bool exclusive);
  // True when an entry (deleted ones with deleted) is a subdirectory.
  bool HasSubDir(bool deleted);
  // The name as it is shown: the deleted-entry marker replaced.
  std::string ShownName() const;
};

class TFATFile : public TCustomFile {
 public:
  uint8_t attr = 0;
  uint32_t cluster = 0;
  uint16_t time = 0;
  uint16_t date = 0;

  // The base copy, then attr, cluster, time, date and size.
  void duplicate(TCustomFile& dest) const override;
  bool Rename(const std::string& aname) override;
  // The path of its directory, built as a directory's is.
  std::string GetPath(const TCustomDirectory* RelativeToDir) const override;
  // Caption the name as shown, sub-item 0 the size, sub-item 2 the cluster.
  void ChangeListViewItem(TListItem* listitem) override;
  // Writes the file's bytes (its clusters followed as FATno says: 0
  // consecutive, k FAT copy k - 1) to dest's entry of its name as
  // SafeFileName makes it. What cannot be read, or was cancelled, is
  // deleted again; each problem shows a warning.
  virtual void SaveTo(const std::string& dest, uint8_t FATno, TStatusDialog* dlg);
  std::string ShownName() const;
};

// The long name held in 16-bit units: units up to the first zero unit (at
// most 255 of them), decoded as UTF-16 and converted through the code page
// (without one, characters outside ASCII become "?").
std::string LongNameToString(std::span<const char16_t> units, CodePage* codepage);

// The text that stands for the deleted-entry marker in shown names:
// DeletedCharMultibyte or DeletedCharAnsi of the options (converted to the
// code page; without one, only an ASCII replacement is taken), "_" without
// options.
std::string DeletedCharReplacement(const TOptions* options, CodePage* codepage = nullptr);
// The name with the marker replaced: only a deleted entry's name changes,
// and only its first character, when that is the marker byte 0xE5 (U+0647
// in code page 1256).
std::string ReplaceDeletedChar(std::string_view name, bool deleted, const TOptions* options,
                               CodePage* codepage = nullptr);

class TFATdrive : public TCustomDrive {
 public:
  TFATdrive();
  ~TFATdrive() override;

  uint8_t useFAT = 0;  // 0: consecutive clusters; k >= 1: chains from FAT copy k-1
  bool skipBadMarkedClus = false;
  TBootSec32 BootSec;
  TFSInfo FSInfo;
  uint8_t FATtype = 0;  // 1 FAT12, 2 FAT16, 3 FAT32, 0 before a mount
  uint32_t TotSec = 0;
  uint16_t BytePerClus = 0;  // kept in 16 bits: clusters of 64 KiB read 0
  uint32_t RootClus = 0;     // FAT32 root directory cluster; 0 on FAT12/16
  uint16_t RootDirSectors = 0;
  uint32_t FirstRootDirSecNum = 0;
  uint32_t FATsz = 0;
  uint32_t FATSectors = 0;
  uint32_t FirstDataSector = 0;
  uint32_t TotDataSec = 0;
  uint32_t CountOfClusters = 0;  // valid clusters are 2 to CountOfClusters + 1

  TFATAnalyser& FATAnalyser() { return *FFATAnalyser; }

  bool ReadSec(uint32_t LBA, uint16_t blocks, std::span<uint8_t> buf, bool ErrorDlg) override;
  // Reads the boot sector, computes the layout and makes the four root
  // directory objects. quiet suppresses every box.
  bool MountDrive(bool quiet) override;
  // The lost-data search: marks the clusters the directory tree uses, then
  // looks at every other cluster of the range chosen in the cluster dialog
  // for lost directories and for files known by their content, and lists
  // them under RootDirLost. Reaches the recovery context of the device's
  // disk system (the cluster dialog, the options); without one, or without
  // a layout, it does nothing.
  void FindLostData(TStatusDialog* dlg) override;
  void AddDriveToTree(TTreeView* TreeView) override {}
  // "Name" 150, "Size" 60, "Date modified" 100, "Cluster" 60, "Condition"
  // 60, "Type" 100, in place of any columns there were.
  void AddListViewColumns(TListView* ListView) override;
  // The file search: asks for a mask in the find dialog of the recovery
  // context, empties this drive's RootDirSearched, then looks through the
  // deleted, the lost and the root tree (of the deleted tree, only deleted
  // directories and files), filing a copy of each hit under RootDirSearched
  // of the context's CurrentDrive (this drive when none is set), whose
  // earlier hits stay when it is another drive. False when the dialog was
  // cancelled.
  bool FindFiles() override;
  void SaveListViewItems(TListView* ListView) override {}
  // Saves one file into dest (a folder), asking before it replaces a file
  // there (All: overwrite for the rest); refuses a file larger than the
  // free space of dest's drive (when that can be told). 1: go on; 0: stop.
  int SaveFile(TFATFile& afile, const std::string& dest, uint8_t FATno, TStatusDialog* dlg,
               bool& overwrite);
  // Saves dir as a folder of dest, with its files and (recursive) its
  // subdirectories, loading as deleted and exclusive say; asks before it
  // uses a folder that exists (No stops the whole save). 1: go on; 0: stop.
  int SaveDirectory(TFATDirectory& dir, const std::string& dest, bool deleted, bool exclusive,
                    bool recursive, uint8_t FATno, TStatusDialog* dlg, bool& overwrite,
                    bool& fileoverwrite);
  // The layout from a boot-sector copy. False (and no reading afterwards)
  // when the layout cannot be computed or the volume is not one this reader
  // handles (another sector size than the device's; exFAT, whose FAT
  // parameters are zero); unless quiet, the "Error" box then tells so.
  // knownFATtype 1 to 3 gives the FAT type (a rebuilt boot sector's, whose
  // cluster count need not tell it); 0: by the cluster count.
  bool CalcDriveInfo(const TBootSec32& pbs, bool quiet, uint8_t knownFATtype = 0);
  // Makes the four root directory objects from the current layout.
  void CreateRootDirs();

  // True after a layout was computed; every read below refuses without one.
  bool LayoutValid() const { return layoutValid_; }
  uint32_t BytesPerSector() const { return layoutValid_ ? BootSec.BPB_BytesPSec : 0; }
  // Bytes per cluster in full (BytePerClus keeps only 16 bits).
  uint32_t BytesPerCluster() const { return bytesPerCluster_; }
  // 2 to CountOfClusters + 1 (and below the FAT32 marker values).
  bool ValidCluster(uint32_t cluster) const;
  // The most cluster steps one walk takes: the volume's cluster count, or
  // fewer when the device cannot hold that many.
  uint64_t ChainLimit() const;
  // Where a directory walk over a fixed sector run from `sector` ends: with
  // the root area (a run from past it reads its first sector only).
  uint32_t FixedRunEnd(uint32_t sector) const;

  // Entry N of FAT copy FATno (0-based); 0 outside 2..CountOfClusters + 1,
  // for a missing copy and when the sector cannot be read.
  uint32_t GetFAT(uint32_t N, uint8_t FATno);
  bool IsEOF(uint32_t value) const;
  uint32_t GetClusterMask(uint8_t clustype) const;
  uint32_t Cluster2Sec(uint32_t cluster) const;
  uint32_t Sec2Cluster(uint32_t sec) const;

  // Every walk carries its own bound. On a chain (cluster not 0), `sector`
  // names no sector: it counts the walk's cluster steps, and the walk ends
  // after ChainLimit() of them, whatever other walks run. A walk that starts
  // at the beginning of a cluster (recno or clussec 0) counts from 0,
  // whatever `sector` holds; one that starts inside a cluster counts on from
  // the value given (0 for a new walk).
  //
  // Next whole sector of a directory or file area: cluster 0 walks sectors
  // from `sector` (up to the end of the volume); a cluster walks its chain,
  // clussec counting the sectors read in the current cluster. xferbuf must
  // hold one sector.
  bool ReadDataSec(uint32_t& cluster, uint32_t& sector, uint32_t& clussec,
                   std::span<uint8_t> xferbuf);
  // Next 32-byte directory record into xferbuf (at least 32 bytes). Cluster
  // 0 walks a fixed sector run from `sector` (up to the end of the volume);
  // a cluster walks its chain. Every walk ends: at an end of chain, at an
  // invalid link, after ChainLimit() cluster steps, and at a failed read.
  bool GetNextRecord(uint32_t& cluster, uint32_t& sector, uint32_t& recno,
                     std::span<uint8_t> xferbuf);
  // Gathers the long name that starts at entry (its last part, which comes
  // first on disk), at most 20 parts; on success entry holds the record
  // after the parts, normally the short entry.
  bool GetLongName(uint32_t& cluster, uint32_t& recsec, uint32_t& recno, TDirEntry& entry,
                   std::string& longname);
  // Next directory entry and its name (the long name when it has one);
  // False at the end marker or the end of the walk.
  bool FindNextEntry(uint32_t& cluster, uint32_t& recsec, uint32_t& recno, TDirEntry& entry,
                     std::string& name, bool findDeleted);

  // Opens a handle. A size beyond the data from the first cluster to the end
  // of the data area is clipped there. False (size 0) without a layout, or
  // for a non-empty file whose first cluster is not a valid cluster.
  bool ResetByCluster(uint32_t cluster, uint32_t size, TFATFileInfo& handle);
  // Reads up to count bytes (at most buf.size()) at the handle's position.
  // bytesread counts only bytes actually read; the read stops short at the
  // end of the chain (answering True) or at a failed sector read (False).
  // At the end of the file: True with 0 bytes; past it: False.
  bool BlockRead(TFATFileInfo& handle, uint32_t count, std::span<uint8_t> buf, uint8_t FATno,
                 uint32_t& bytesread);
  // Walks from cluster N to the cluster holding byte recpos.
  bool GetRecPosCluster(uint32_t& N, uint32_t recpos, uint8_t FATno);
  // Moves a handle to byte N (inside the file).
  bool Seek(TFATFileInfo& handle, uint32_t N, uint8_t FATno);
  void Close(TFATFileInfo& handle) {}

  // The steps of the lost-data search; they act only while it runs. Marks
  // the clusters of the directory at (cluster, sector) and of everything
  // below it (removeDup: lost objects of the same place are dropped).
  void MarkUsedClusters(uint32_t cluster, uint32_t sector, bool removeDup);
  // Frees the lost objects found at this place: by cluster, or (cluster 0)
  // the root-area directory of this sector.
  void RemoveLostDuplicates(uint32_t cluster, uint32_t sector);
  // Clusters outside the search's range count as marked.
  bool IsClusterMarked(uint32_t n) const;
  void MarkCluster(uint32_t n);

 private:
  struct LostSearch;
  struct WalkFrame;
  void StartWalk(std::vector<WalkFrame>& stack, uint32_t cluster, uint32_t sector, bool removeDup);
  void MarkFileChain(uint32_t first);
  void AddLostDirectory(uint32_t cluster, uint32_t sector, std::string name);
  void AddLostFile(uint32_t cluster, const std::string& ext);
  void ProgressStep();
  struct SectorCache {
    std::vector<uint8_t> buf;
    uint32_t sec = 0;
    bool valid = false;
  };
  bool ReadInto(SectorCache& cache, uint32_t sec);
  void ResetCaches();
  void Box(bool quiet, BoxIcon icon, const char* caption, const std::string& text);
  uint32_t NextCluster(uint32_t cluster, uint8_t FATno);
  // One step of a chain walk at the end of a cluster: false (and the walk
  // ended) at the chain's end, at an invalid link or past the step bound.
  bool StepChain(uint32_t& cluster, uint32_t& steps);
  // Reads whole sectors that lie consecutively on the volume straight into
  // the caller's buffer; false when the read failed.
  bool ReadRunDirect(uint32_t sec, uint32_t count, uint8_t* out);

  std::unique_ptr<TFATAnalyser> FFATAnalyser;
  bool layoutValid_ = false;
  uint32_t bytesPerCluster_ = 0;
  SectorCache FFATSec;                  // two sectors; the number of the first
  SectorCache FWorkSec;                 // directory records
  SectorCache FDataSec;                 // file data
  std::unique_ptr<LostSearch> search_;  // while FindLostData runs
};

// A read-only stream over one file of a drive; the drive must outlive it.
class TFATStream : public TStream {
 public:
  TFATStream(TFATdrive* drv, uint32_t clus, uint32_t size, uint8_t FATno);
  ~TFATStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, uint16_t origin) override;

  const TFATFileInfo& handle() const { return Fhandle; }

 private:
  int64_t FPosition = 0;
  int64_t FSize = 0;
  uint32_t Fcluster = 0;
  TFATdrive* Fdrv = nullptr;
  uint8_t FFATno = 0;
  TFATFileInfo Fhandle;
};

}  // namespace qz
