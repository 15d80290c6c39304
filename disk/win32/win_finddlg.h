// The find dialog's form over Win32: "Find", the mask to look for with a
// tip, the path being scanned, the hits and the names found, and Start and
// Cancel. Modeless: its owner takes no input while it shows, and waiting
// for Start or Cancel runs the program's messages without using the
// processor.
#pragma once

#include <windows.h>

#include "disk/finddlg.h"
#include "disk/win32/win_forms.h"

namespace qz::win32 {

// Control ids; Start and Cancel are IDOK and IDCANCEL, so that Enter and
// Escape click them. The list of names found shows five lines.
enum FindControl : int {
  kFindButtonStart = IDOK,
  kFindButtonCancel = IDCANCEL,
  kFindEditName = 400,
  kFindTip,
  kFindScanningCaption,
  kFindLabelScanning,
  kFindHitsCaption,
  kFindLabelHits,
  kFindFoundCaption,
  kFindListBoxFound,
};

// The tip under the mask.
inline constexpr const wchar_t* kFindTipText =
    L"Wildcards: * stands for any characters, ? for one character.";

class WinFindForm : public FindView {
 public:
  // The form of dialog, owned by owner (none: a form of its own). It
  // attaches itself to the dialog and detaches when destroyed.
  WinFindForm(TFindDialog& dialog, HWND owner);
  ~WinFindForm() override;
  WinFindForm(const WinFindForm&) = delete;
  WinFindForm& operator=(const WinFindForm&) = delete;

  HWND Window() const { return form_.Window(); }
  HWND Control(int id) const { return form_.Control(id); }
  Form& GetForm() { return form_; }

  void SetEditName(const std::u16string& text) override;
  std::u16string EditName() override;
  void SetEditNameEnabled(bool enabled) override;
  void SetStartEnabled(bool enabled) override;
  void SetScanning(const std::u16string& text) override;
  void SetHits(const std::u16string& text) override;
  void ClearFound() override;
  void AddFound(const std::u16string& line) override;
  void SetTopIndex(int index) override;
  void Show() override;
  void Hide() override { form_.Hide(); }
  bool WaitForInput() override { return form_.WaitAndDispatch(); }
  void PumpMessages() override { form_.PumpMessages(); }

 private:
  TFindDialog& dialog_;
  Form form_;
};

}  // namespace qz::win32
