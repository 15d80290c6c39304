// What the file-recovery functions reach besides their arguments: the
// progress window they report to, the options they read, the drive list the
// lost-drive scan adds to, and the drive a file search files its hits under.
//
// No program of the system runs the recovery functions, so nothing makes a
// context for them: whoever runs them makes one, before the first scan, and
// keeps it for as long as they run.
#pragma once

#include "disk/clock.h"
#include "disk/codepage.h"
#include "disk/drivelist.h"
#include "disk/options.h"
#include "disk/statusdlg.h"

namespace qz {

struct RecoveryContext {
  RecoveryContext(TickClock& clock, CodePage& codepage) : StatusDialog(clock, codepage) {}
  RecoveryContext(const RecoveryContext&) = delete;
  RecoveryContext& operator=(const RecoveryContext&) = delete;

  TStatusDialog StatusDialog;
  TOptions DiskOptions;
  TDriveList DriveList;
  // A drive of DriveList, set by the caller to the drive being searched.
  TCustomDrive* CurrentDrive = nullptr;
};

}  // namespace qz
