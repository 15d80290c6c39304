// The progress window of the file-recovery functions: a modeless form
// showing a TStatusDialog. Its owner takes no input while it shows, and the
// dialog's steps let its messages run, so that Cancel acts during a scan.
#pragma once

#include <windows.h>

#include "disk/statusdlg.h"
#include "disk/win32/win_forms.h"

namespace qz::win32 {

// Control ids; CancelBtn is IDCANCEL, so that Escape clicks it.
enum StatusControl : int {
  kStatusBevel1 = 101,
  kStatusLabel1 = 111,  // Label1 to Label5: 111 to 115
  kStatusProgressBar1 = 120,
  kStatusCancelBtn = IDCANCEL,
};

class WinStatusWindow : public StatusView {
 public:
  // The window of dialog, owned by owner (none: a window of its own). It
  // attaches itself to the dialog and detaches when destroyed.
  WinStatusWindow(TStatusDialog& dialog, HWND owner);
  ~WinStatusWindow() override;
  WinStatusWindow(const WinStatusWindow&) = delete;
  WinStatusWindow& operator=(const WinStatusWindow&) = delete;

  HWND Window() const { return form_.Window(); }
  HWND Control(int id) const { return form_.Control(id); }

  void SetCaption(const std::u16string& text) override;
  void SetLabel(int index, const std::u16string& text) override;
  void SetBarVisible(bool visible) override;
  void SetBarPosition(int percent) override;
  void Show() override { form_.Show(/*disableOwner=*/true); }
  void Hide() override { form_.Hide(); }
  void PumpMessages() override { form_.PumpMessages(); }

 private:
  TStatusDialog& dialog_;
  Form form_;
};

}  // namespace qz::win32
