// The lost-data search of a mounted FAT volume (TFATdrive::FindLostData)
// and its steps: the cluster bitmap, the walk of the directory tree that
// marks the clusters in use, and the scan of the other clusters.
#include <algorithm>
#include <limits>
#include <string>

#include "disk/clusdlg.h"
#include "disk/fat.h"
#include "disk/filedet.h"
#include "disk/recovery.h"
#include "disk/statusdlg.h"

namespace qz {

struct TFATdrive::LostSearch {
  TStatusDialog* dlg = nullptr;
  uint32_t start = 0;  // the cluster range, within 2 .. CountOfClusters + 1
  uint32_t end = 0;
  std::vector<uint8_t> bitmap;  // cluster n at bit n mod 8 of byte n div 8
  std::string lastExt;          // the last cluster detected by content
  uint32_t lastClus = 0;
  bool haveLast = false;
};

// One directory walk of MarkUsedClusters: its position, the cluster it was
// in, and for a fixed sector run the sector where the run ends.
struct TFATdrive::WalkFrame {
  uint32_t cluster = 0;
  uint32_t sector = 0;
  uint32_t recno = 0;
  uint32_t current = 0;
  uint32_t fixedEnd = 0;
};

TFATdrive::TFATdrive() : FFATAnalyser(std::make_unique<TFATAnalyser>()) {}

TFATdrive::~TFATdrive() = default;

bool TFATdrive::IsClusterMarked(uint32_t n) const {
  if (!search_ || n < search_->start || n > search_->end) return true;
  return (search_->bitmap[n / 8] >> (n % 8)) & 1;
}

void TFATdrive::MarkCluster(uint32_t n) {
  if (!search_ || n > search_->end) return;
  search_->bitmap[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
}

void TFATdrive::ProgressStep() {
  if (search_ && search_->dlg) search_->dlg->ProgressStepIt();
}

void TFATdrive::RemoveLostDuplicates(uint32_t cluster, uint32_t sector) {
  if (!RootDirLost || !RootDirLost->Children) return;
  auto& items = *RootDirLost->Children;
  std::erase_if(items, [&](const std::unique_ptr<TDirItem>& item) {
    if (auto* d = dynamic_cast<const TFATDirectory*>(item.get()))
      return d->cluster != 0 ? d->cluster == cluster : d->sector == sector && cluster == 0;
    if (auto* f = dynamic_cast<const TFATFile*>(item.get()))
      return f->cluster != 0 && f->cluster == cluster;
    return false;
  });
  items.shrink_to_fit();
}

void TFATdrive::StartWalk(std::vector<WalkFrame>& stack, uint32_t cluster, uint32_t sector,
                          bool removeDup) {
  TStatusDialog* dlg = search_->dlg;
  if (dlg->UserCancel) return;
  if (dlg->TimeForUserUpdate())
    dlg->UpdateStatus("",
                      cluster != 0
                          ? "Scanning cluster " + std::to_string(cluster) + " (sub-directory)"
                          : "Scanning sector " + std::to_string(sector) + " (sub-directory)",
                      "", "", "");
  if (cluster != 0) MarkCluster(cluster);
  if (removeDup) RemoveLostDuplicates(cluster, sector);
  WalkFrame f;
  f.cluster = f.current = cluster;
  f.sector = sector;
  f.fixedEnd = FixedRunEnd(sector);
  stack.push_back(f);
}

void TFATdrive::MarkFileChain(uint32_t first) {
  const LostSearch& s = *search_;
  auto inRange = [&](uint32_t c) { return c >= s.start && c <= s.end; };
  if (useFAT == 0) {
    if (inRange(first) && !IsClusterMarked(first)) {
      MarkCluster(first);
      ProgressStep();
    }
    return;
  }
  // A chain ends at a free or end-of-chain value, at a cluster already
  // marked, or after as many steps as the volume has clusters (those of
  // them the device can hold).
  uint32_t c = first;
  const uint64_t limit = ChainLimit();
  for (uint64_t steps = 0; ValidCluster(c) && steps < limit; ++steps) {
    if (inRange(c)) {
      if (IsClusterMarked(c)) return;
      MarkCluster(c);
      ProgressStep();
    }
    const uint32_t next = GetFAT(c, static_cast<uint8_t>(useFAT - 1));
    const uint8_t kind = TFATAnalyser::ClusterType(FATtype, next);
    if (kind == kClusFree || kind == kClusEnd) return;
    c = next;
  }
}

void TFATdrive::MarkUsedClusters(uint32_t cluster, uint32_t sector, bool removeDup) {
  if (!search_ || !search_->dlg) return;
  TStatusDialog* dlg = search_->dlg;
  auto inRange = [&](uint32_t c) { return c >= search_->start && c <= search_->end; };
  // Depth first, as the walk of each subdirectory runs inside its parent's.
  std::vector<WalkFrame> stack;
  StartWalk(stack, cluster, sector, removeDup);
  TDirEntry e;
  std::string name;
  while (!stack.empty()) {
    if (dlg->UserCancel) return;
    WalkFrame& f = stack.back();
    if (!FindNextEntry(f.cluster, f.sector, f.recno, e, name, true) ||
        (f.cluster == 0 && f.sector >= f.fixedEnd)) {
      stack.pop_back();
      continue;
    }
    if (f.cluster != f.current) {
      // The walk moved on to another cluster.
      if (!inRange(f.cluster) || IsClusterMarked(f.cluster)) {
        stack.pop_back();
        continue;
      }
      MarkCluster(f.cluster);
      ProgressStep();
      f.current = f.cluster;
    }
    const uint32_t first = e.FirstCluster();
    if (e.DIR_Attr & kAttrDirectory) {
      if (name == "." || name == "..") continue;
      if (inRange(first) && !IsClusterMarked(first) && TFATAnalyser::IsDirC(*this, first, 0)) {
        ProgressStep();
        StartWalk(stack, first, 0, true);  // f is not used past here
      }
    } else if (!(e.DIR_Attr & kAttrVolumeId)) {
      RemoveLostDuplicates(first, 0);
      MarkFileChain(first);
    }
  }
}

void TFATdrive::AddLostDirectory(uint32_t cluster, uint32_t sector, std::string name) {
  auto d = std::make_unique<TFATDirectory>();
  d->cluster = cluster;
  d->sector = sector;
  d->name = std::move(name);
  d->flags = 2;
  d->expanded = false;
  d->drive = this;
  d->parent = RootDirLost.get();
  RootDirLost->Children->push_back(std::move(d));
}

void TFATdrive::AddLostFile(uint32_t cluster, const std::string& ext) {
  auto f = std::make_unique<TFATFile>();
  f->cluster = cluster;
  f->name = "cluster " + std::to_string(cluster) + "." + ext;
  f->size = dev->system().recovery->DiskOptions.LostDefaultSize;
  f->attr = kAttrArchive;
  f->flags = 2;
  f->drive = this;
  f->parent = RootDirLost.get();
  RootDirLost->Children->push_back(std::move(f));
}

void TFATdrive::FindLostData(TStatusDialog* dlg) {
  if (dlg == nullptr || dev == nullptr || !layoutValid_ || !RootDirLost || CountOfClusters == 0)
    return;
  RecoveryContext* ctx = dev->system().recovery;
  if (ctx == nullptr) return;

  // 1. The range.
  TClusterDialog& cd = ctx->ClusterDialog;
  const uint32_t last =
      static_cast<uint32_t>(std::min<uint64_t>(uint64_t{CountOfClusters} + 1, 0x0FFFFFF6));
  cd.ClusCount = CountOfClusters;
  cd.StartClus = 2;
  cd.EndClus = last;
  cd.BytePerClus = BytePerClus;
  if (!ExecuteClusterDialog(cd)) return;
  // Only clusters of the volume: the bitmap holds no others.
  const uint32_t start = std::clamp<uint32_t>(cd.StartClus, 2, last);
  const uint32_t end = std::clamp<uint32_t>(cd.EndClus, 2, last);
  if (start > end) return;

  // 2.
  RootDirLost->DeleteChildren();
  if (!RootDirLost->Children)
    RootDirLost->Children = std::make_unique<std::vector<std::unique_ptr<TDirItem>>>();
  RootDirLost->expanded = false;

  // 3.
  dlg->ProgressMax = end - start + 1;
  dlg->ProgressStep = 1;
  dlg->ProgressUpdateInterval = 500;
  dlg->SetStatus("Find lost data - Please wait...", "", "", "", "", true, true);
  dlg->Show();

  search_ = std::make_unique<LostSearch>();
  search_->dlg = dlg;
  search_->start = start;
  search_->end = end;
  search_->bitmap.assign(end / 8 + 1, 0);
  // 7, on every way out.
  struct Finish {
    TFATdrive& d;
    TStatusDialog* dlg;
    ~Finish() {
      d.dev->UseCache(false);
      d.search_.reset();
      dlg->Hide();
    }
  } finish{*this, dlg};

  auto lostCounts = [&](size_t& dirs, size_t& files) {
    dirs = files = 0;
    for (const auto& item : *RootDirLost->Children) {
      if (dynamic_cast<const TFATDirectory*>(item.get()))
        ++dirs;
      else if (dynamic_cast<const TFATFile*>(item.get()))
        ++files;
    }
  };
  auto walkCacheOff = [&](uint32_t cluster, uint32_t sector) {
    dev->UseCache(false);
    MarkUsedClusters(cluster, sector, false);
    dev->UseCache(true);
  };

  // 4. The clusters of the directory tree.
  walkCacheOff(RootClus, FirstRootDirSecNum);

  // 5. The fixed root area.
  if (!dlg->UserCancel && FATtype != 3) {
    for (uint64_t s = uint64_t{BootSec.BPB_RsvdSecCnt} + FATSectors; s <= FirstDataSector; ++s) {
      const uint32_t sec = static_cast<uint32_t>(s);
      if (dlg->TimeForUserUpdate())
        dlg->UpdateStatus(
            "", "Scanning sector " + std::to_string(sec),
            "Lost directories found: " + std::to_string(RootDirLost->Children->size()), "", "");
      if (dlg->UserCancel) break;
      if (!TFATAnalyser::IsDirC(*this, 0, sec) && TFATAnalyser::DirEntriesValidC(*this, 0, sec)) {
        AddLostDirectory(0, sec, "sector " + std::to_string(sec) + " (root)");
        walkCacheOff(0, sec);
      }
    }
  }

  // 6. Every other cluster of the range.
  const bool findFiles = ctx->DiskOptions.FindLostFiles;
  for (uint64_t c = start; c <= end && !dlg->UserCancel; ++c) {
    const uint32_t cl = static_cast<uint32_t>(c);
    if (IsClusterMarked(cl)) continue;
    MarkCluster(cl);
    const bool isDir =
        TFATAnalyser::IsDirC(*this, cl, 0) && !TFATAnalyser::IsDirEmptyC(*this, cl, 0);
    const bool isRoot = !isDir && TFATAnalyser::DirEntriesValidC(*this, cl, 0) &&
                        TFATAnalyser::IsRootC(*this, cl, 0);
    std::string ext;
    uint8_t datatype = 0;
    if (isDir || isRoot) {
      AddLostDirectory(cl, 0, "cluster " + std::to_string(cl) + (isRoot ? " (root)" : ""));
      walkCacheOff(cl, 0);
    } else if (findFiles && TFATAnalyser::IsFileC(*this, cl, ext, datatype)) {
      LostSearch& s = *search_;
      const bool continues =
          s.haveLast && cl == s.lastClus + 1 && ext == s.lastExt && datatype == kDataStream;
      if (!continues) AddLostFile(cl, ext);
      s.lastExt = ext;
      s.lastClus = cl;
      s.haveLast = true;
    }
    dlg->ProgressStepIt();
    if (dlg->TimeForUserUpdate()) {
      size_t dirs, files;
      lostCounts(dirs, files);
      dlg->UpdateStatus("", "Scanning cluster " + std::to_string(cl),
                        "Lost directories found: " + std::to_string(dirs),
                        "Lost files found: " + std::to_string(files), "");
    }
  }
}

}  // namespace qz
