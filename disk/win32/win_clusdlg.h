// The cluster dialog's form over Win32: "Select cluster range", a track bar
// and an edit box in each of "Start cluster" and "End cluster", the size to
// scan, and OK, Apply and Cancel.
#pragma once

#include <windows.h>

#include <memory>

#include "disk/clusdlg.h"
#include "disk/win32/win_forms.h"

namespace qz::win32 {

// Control ids; OK and Cancel are IDOK and IDCANCEL (modal results 1 and 2),
// so that Enter and Escape click them.
enum ClusterControl : int {
  kClusterOK = IDOK,
  kClusterCancel = IDCANCEL,
  kClusterApply = 300,  // Button1
  kGroupBoxStartClus,
  kTrackBarStartClus,
  kEditStartClus,
  kGroupBoxEndClus,
  kTrackBarEndClus,
  kEditEndClus,
  kLabelSizeCaption,
  kLabelSize,
};

class WinClusterForm : public ClusterForm {
 public:
  // The form of dialog, owned by owner; its controls call the dialog's
  // handlers.
  WinClusterForm(TClusterDialog& dialog, HWND owner);

  HWND Window() const { return form_.Window(); }
  HWND Control(int id) const { return form_.Control(id); }

  void SetControls(const ClusterDialogControls& controls) override;
  ClusterDialogControls Controls() override;
  bool ShowModal() override { return form_.ShowModal() == IDOK; }

 private:
  Form form_;
};

// Makes the cluster dialog's forms, owned by the program's main window.
class WinClusterForms : public ClusterFormFactory {
 public:
  explicit WinClusterForms(HWND mainWindow) : owner_(mainWindow) {}
  std::unique_ptr<ClusterForm> CreateForm(TClusterDialog& dialog) override;

 private:
  HWND owner_;
};

}  // namespace qz::win32
