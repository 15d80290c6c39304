// The lost-drive scan of a device (TDevice::FindLostDrives): every sector is
// tested for a boot sector and handed to the FAT analysis.
#include <algorithm>
#include <string>
#include <vector>

#include "disk/devices.h"
#include "disk/fat.h"
#include "disk/fatanalyser.h"
#include "disk/recovery.h"
#include "disk/statusdlg.h"

namespace qz {

namespace {

constexpr const char* kLostDrivesTitle = "Find logical drives - Please wait...";

bool HasDriveAt(const TDriveList& list, uint32_t start) {
  for (const auto& d : list.drives)
    if (!(d->condition & 2) && d->PartOfs == start) return true;
  return false;
}

// A boot sector found at device sector cur: added as a lost drive unless a
// drive starts there already. A FAT32 boot sector is its volume's backup
// when the sector BPB_BkBootSec before it holds an equal one (then it adds
// nothing); with none there, the volume is mounted from the backup at that
// start when its first FAT begins where that start puts it (a primary boot
// sector, whose backup field points back just as far, has its FAT where
// its own start puts it).
bool AddFoundBootSector(TDevice& dev, TDriveList& list, uint32_t cur,
                        std::span<const uint8_t> sector, std::vector<uint8_t>& other) {
  const TBootSec32 b = TBootSec32::Decode(sector);
  uint32_t start = cur;
  const bool fat32Form = b.BPB_FATsz16 == 0 && b.BPB_RootEntCnt == 0;
  if (fat32Form && b.BPB_BkBootSec != 0 && b.BPB_BkBootSec <= cur) {
    const uint32_t primary = cur - b.BPB_BkBootSec;
    if (dev.ReadSec(primary, 1, other, false) && TFATAnalyser::IsBootSecB(other) &&
        TFATAnalyser::AreBootSecEqualB(other, sector))
      return false;
    const uint64_t fat = uint64_t{primary} + b.BPB_RsvdSecCnt;
    if (fat <= UINT32_MAX && dev.ReadSec(static_cast<uint32_t>(fat), 1, other, false) &&
        TFATAnalyser::IsFATbeginB(other, 3))
      start = primary;
  }
  if (HasDriveAt(list, start)) return false;
  list.AddVirtualDrive(&dev, cur, start, 0, true);
  return true;
}

}  // namespace

bool TDevice::FindLostDrives(TDeviceList&, uint32_t StartSec, uint32_t EndSec) {
  RecoveryContext* ctx = sys_.recovery;
  if (ctx == nullptr || TotalSec == 0 || BytesPerSec == 0) return false;
  EndSec = std::min(EndSec, TotalSec - 1);
  if (StartSec > EndSec) return false;
  TStatusDialog& dlg = ctx->StatusDialog;

  std::vector<uint8_t> buffer(BytesPerSec), other(BytesPerSec);
  TFATAnalyser analyser;
  UseCache(true);
  struct CacheOff {
    TDevice& d;
    ~CacheOff() { d.UseCache(false); }
  } cacheOff{*this};

  dlg.SetStatus(kLostDrivesTitle, "", "", "", "", true, true);
  dlg.ProgressMax = EndSec - StartSec + 1;
  dlg.ProgressStep = 1;
  dlg.ProgressUpdateInterval = 500;
  dlg.Show();
  uint32_t count = 0, unreadable = 0;
  analyser.AnalyseSecStart(this, ctx->DriveList);
  for (uint64_t c = StartSec; c <= EndSec; ++c) {
    const uint32_t cur = static_cast<uint32_t>(c);
    if (dlg.TimeForUserUpdate())
      dlg.UpdateStatus(kLostDrivesTitle,
                       "Physical sector " + std::to_string(cur) + " of " + std::to_string(EndSec),
                       unreadable ? "Unreadable sectors: " + std::to_string(unreadable) : "",
                       "Lost drives found: " + std::to_string(count), "");
    bool ok = ReadSec(cur, 1, buffer, false);
    if (!ok && driver == 0) {
      // Asked once more with the error box, this sector alone: Abort ends
      // the scan, Ignore reads zeros.
      UseCache(false);
      ok = ReadSec(cur, 1, buffer, true);
      UseCache(true);
      if (!ok) break;
    }
    if (!ok) {
      ++unreadable;
    } else {
      if (TFATAnalyser::IsBootSecB(buffer) &&
          AddFoundBootSector(*this, ctx->DriveList, cur, buffer, other))
        ++count;
      if (analyser.AnalyseSec(this, cur, buffer)) ++count;
    }
    if (dlg.UserCancel) break;
    dlg.ProgressStepIt();
  }
  analyser.AnalyseSecStop();
  if (unreadable)
    dlg.UpdateStatus("", "", "Unreadable sectors: " + std::to_string(unreadable), "", "");
  dlg.Hide();
  return count > 0;
}

}  // namespace qz
