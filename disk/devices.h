// Devices over the sector units, the shared read-ahead cache, device
// detection, and the abstract volume, file and directory objects.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "disk/disksystem.h"

namespace qz {

// User-interface objects of the recovery functions; defined with them.
class TTreeView;
class TTreeNode;
class TListView;
class TListItem;
class TStatusDialog;
class TCustomDirectory;
class TDeviceList;

// One physical drive (driver 0, by BIOS number) or logical drive (driver 1,
// by drive number, 1 = A:).
class TDevice {
 public:
  explicit TDevice(DiskSystem& sys);
  TDevice(const TDevice&) = delete;
  TDevice& operator=(const TDevice&) = delete;
  virtual ~TDevice();

  std::string name;
  uint8_t driver = 0;
  uint8_t DevType = 0;  // 0 unknown, 1 floppy, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk
  uint16_t Attr = 0;    // bit 0: removable medium
  uint32_t TotalSec = 0;
  uint16_t BytesPerSec = 0;
  uint16_t InfoFlags = 0;  // bit 0: begins with a partition table
  uint8_t drv = 0;
  uint32_t cachesec = 0;  // read-ahead line length in sectors; 0: none

  // Reads blocks sectors from LBA into buf, which must hold them.
  bool ReadSec(uint32_t LBA, uint16_t blocks, std::span<uint8_t> buf, bool ErrorDlg);
  // Writes directly; read-ahead lines overlapping the written sectors are dropped.
  bool WriteSec(uint32_t LBA, uint16_t blocks, std::span<const uint8_t> buf, bool verify,
                bool ErrorDlg);
  void DetectCacheLineSize();
  void UseCache(bool enable) { FUseCache = enable; }
  bool CacheInUse() const { return FUseCache; }
  void InvalidateCache();

  // The lost-drive scan over this device's sectors StartSec to EndSec (kept
  // within the device), reporting to the recovery context's progress dialog
  // and adding to its drive list (not to devList): every boot sector not yet
  // a drive's becomes a " (lost)" drive, and the FAT analysis rebuilds
  // volumes whose boot sector is gone. True when it found a drive. An
  // unreadable sector is skipped and counted; Abort in a physical drive's
  // error box ends the scan. Without a recovery context it does nothing.
  bool FindLostDrives(TDeviceList& devList, uint32_t StartSec, uint32_t EndSec);

  DiskSystem& system() const { return sys_; }

 protected:
  bool FUseCache = false;

 private:
  // Serves the head of a request from the lines; advances the request.
  bool ReadFromCache(uint32_t& LBA, uint16_t& blocks, std::span<uint8_t>& buf);
  bool ReadDirect(uint32_t LBA, uint16_t blocks, std::span<uint8_t> buf, bool ErrorDlg);

  DiskSystem& sys_;
};

// The list-index error: an index outside a list. Its text is the class
// library's, "List index out of bounds (<index>)".
class ListIndexError : public std::out_of_range {
 public:
  explicit ListIndexError(int index);
  int index() const { return index_; }

 private:
  int index_;
};

class TDeviceList {
 public:
  explicit TDeviceList(DiskSystem& sys) : sys_(sys) {}
  int count() const { return static_cast<int>(devices.size()); }
  void clear() { devices.clear(); }
  // The device at index i from 0; an index outside the list raises
  // ListIndexError. Every caller walks 0 .. count() - 1 or checks the index
  // first.
  TDevice* GetDevice(int i) const;
  int IndexOf(const TDevice* dev) const;
  // The display name of the device at index devno; empty for an index
  // outside the list.
  std::string GetDeviceText(int devno, bool sizetext) const;
  // Appends the removable physical disks and the FAT volumes B: to Z:.
  void DetectDevices2();
  // The older detection of the recovery functions: every physical disk and
  // the FAT volumes A: to Z:, telling its steps to dlg (when given).
  void DetectDevices(TStatusDialog* dlg);

  std::vector<std::unique_ptr<TDevice>> devices;

 private:
  void Detect(bool older, TStatusDialog* dlg);
  DiskSystem& sys_;
};

// A volume on a device.
class TCustomDrive {
 public:
  virtual ~TCustomDrive() = default;

  TDevice* dev = nullptr;  // not owned
  std::string name;
  uint8_t condition = 0;  // 0 table/whole device, 1 lost-drive scan, 3 rebuilt; bit 4: FAT unusable
  uint32_t PosBootSec = 0;
  uint32_t PartOfs = 0;
  uint32_t PartSectors = 0;
  std::unique_ptr<TCustomDirectory> RootDir, RootDirDeleted, RootDirLost, RootDirSearched;

  virtual bool ReadSec(uint32_t LBA, uint16_t blocks, std::span<uint8_t> buf, bool ErrorDlg) = 0;
  virtual bool MountDrive(bool quiet) = 0;
  // The recovery functions' operations: every drive kind brings its own.
  virtual void FindLostData(TStatusDialog* dlg) = 0;
  virtual void AddDriveToTree(TTreeView* TreeView) = 0;
  virtual void AddListViewColumns(TListView* ListView) = 0;
  virtual bool FindFiles() = 0;
  virtual void SaveListViewItems(TListView* ListView) = 0;
};

// Anything a directory lists.
class TDirItem {
 public:
  virtual ~TDirItem() = default;
};

class TCustomFile : public TDirItem {
 public:
  std::string name;
  uint32_t size = 0;
  TCustomDrive* drive = nullptr;
  uint8_t flags = 0;      // 1 deleted, 2 lost
  uint8_t condition = 0;  // 1 first cluster free, 2 in use
  TCustomDirectory* parent = nullptr;

  virtual void duplicate(TCustomFile& dest) const;
  // Every file kind brings its own.
  virtual bool Rename(const std::string& aname) = 0;
  virtual std::string GetPath(const TCustomDirectory* RelativeToDir) const = 0;
  virtual void ChangeListViewItem(TListItem* listitem) = 0;
};

class TCustomDirectory : public TDirItem {
 public:
  ~TCustomDirectory() override;

  std::string name;
  TCustomDrive* drive = nullptr;
  bool expanded = false;
  uint8_t flags = 0;
  uint8_t condition = 0;
  // Owned; null until the directory is loaded.
  std::unique_ptr<std::vector<std::unique_ptr<TDirItem>>> Children;
  TCustomDirectory* parent = nullptr;

  // Copies the fields; the copy does not share the children (it holds none,
  // as a directory not loaded yet), and its own former children are freed.
  virtual void duplicate(TCustomDirectory& dest) const;
  virtual void DeleteChildren();
  // Every directory kind brings its own.
  virtual std::string GetPath(const TCustomDirectory* RelativeToDir) const = 0;
  virtual bool Rename(const std::string& aname) = 0;
  virtual void AddDirToTree(TTreeView* TreeView, TTreeNode* node, bool deleted) = 0;
  virtual void ChangeListViewItem(TListItem* listitem) = 0;
  virtual void AddChildrenToListView(TListView* listview, bool deleted) = 0;
  virtual int CompareChildren(TListItem* item1, TListItem* item2, int useIdx) = 0;
  virtual bool ChildIsSubDir() = 0;
};

}  // namespace qz
