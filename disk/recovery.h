// What the file-recovery functions reach besides their arguments: the
// progress window they report to, the cluster dialog of the lost-data
// search, the find dialog of the file search, the options they read, the
// drive list the lost-drive scan adds to, the drive a file search files its
// hits under, the PC's files that saving writes, and the order sorted texts
// take.
//
// No program of the system runs the recovery functions, so nothing makes a
// context for them: whoever runs them makes one, before the first scan, and
// keeps it for as long as they run. A context made on a disk system is
// registered with it, so that the drives and devices of that system reach
// it; it unregisters when it goes.
#pragma once

#include "seams/clock.h"
#include "disk/clusdlg.h"
#include "seams/codepage.h"
#include "disk/collation.h"
#include "disk/disksystem.h"
#include "disk/drivelist.h"
#include "disk/finddlg.h"
#include "disk/options.h"
#include "disk/savefiles.h"
#include "disk/statusdlg.h"

namespace qz {

struct RecoveryContext {
  RecoveryContext(TickClock& clock, CodePage& codepage)
      : StatusDialog(clock, codepage), FindDialog(clock, codepage) {}
  RecoveryContext(DiskSystem& sys, CodePage& codepage)
      : StatusDialog(sys.clock, codepage), FindDialog(sys.clock, codepage), sys_(&sys) {
    sys.recovery = this;
  }
  ~RecoveryContext() {
    // The drives go first: they may still point into this context.
    DriveList.clear();
    if (sys_ != nullptr && sys_->recovery == this) sys_->recovery = nullptr;
  }
  RecoveryContext(const RecoveryContext&) = delete;
  RecoveryContext& operator=(const RecoveryContext&) = delete;

  TStatusDialog StatusDialog;
  TClusterDialog ClusterDialog;
  TFindDialog FindDialog;
  TOptions DiskOptions;
  TDriveList DriveList;
  // A drive of DriveList, set by the caller to the drive being searched.
  TCustomDrive* CurrentDrive = nullptr;
  // Where saving writes (not owned); none: nothing can be saved.
  SaveFiles* Files = nullptr;
  // The order of sorted names (not owned); none: by code units.
  const TextCollation* Collation = nullptr;

 private:
  DiskSystem* sys_ = nullptr;
};

}  // namespace qz
