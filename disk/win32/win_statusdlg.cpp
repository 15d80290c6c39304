#include "disk/win32/win_statusdlg.h"

#include <commctrl.h>

namespace qz::win32 {

namespace {

// The classic 8-point dialog font.
TFont DialogFont() {
  TFont f;
  f.Name = "MS Shell Dlg";
  f.Height = -11;
  f.PixelsPerInch = 96;
  return f;
}

}  // namespace

WinStatusWindow::WinStatusWindow(TStatusDialog& dialog, HWND owner)
    : dialog_(dialog), form_(owner, L"", 313, 229, DialogFont()) {
  form_.Add(ControlKind::Bevel, nullptr, kStatusBevel1, 8, 8, 297, 173, L"");
  form_.Add(ControlKind::WrapLabel, nullptr, kStatusLabel1, 24, 24, 265, 33, L"");
  form_.Add(ControlKind::Label, nullptr, kStatusLabel1 + 1, 24, 64, 265, 13, L"");
  form_.Add(ControlKind::Label, nullptr, kStatusLabel1 + 2, 24, 88, 265, 13, L"");
  form_.Add(ControlKind::Label, nullptr, kStatusLabel1 + 3, 24, 112, 265, 13, L"");
  form_.Add(ControlKind::ProgressBar, nullptr, kStatusProgressBar1, 24, 136, 265, 18, L"");
  form_.Add(ControlKind::Label, nullptr, kStatusLabel1 + 4, 24, 160, 265, 13, L"");
  form_.Add(ControlKind::Button, nullptr, kStatusCancelBtn, 111, 196, 75, 25, L"Cancel");
  form_.OnClick(kStatusCancelBtn, [this] { dialog_.CancelBtnClick(); });
  // Closing the window asks the scan to stop, as Cancel does: the scan
  // hides the window when it ends.
  form_.onClose = [this] { dialog_.CancelBtnClick(); };
  dialog_.SetView(this);
}

WinStatusWindow::~WinStatusWindow() { dialog_.SetView(nullptr); }

void WinStatusWindow::SetCaption(const std::u16string& text) {
  if (HWND w = form_.Window()) ::SetWindowTextW(w, WideText(text));
}

void WinStatusWindow::SetLabel(int index, const std::u16string& text) {
  if (index < 1 || index > TStatusDialog::kLabels) return;
  if (HWND w = form_.Control(kStatusLabel1 + index - 1)) ::SetWindowTextW(w, WideText(text));
}

void WinStatusWindow::SetBarVisible(bool visible) {
  if (HWND w = form_.Control(kStatusProgressBar1)) ::ShowWindow(w, visible ? SW_SHOWNA : SW_HIDE);
}

void WinStatusWindow::SetBarPosition(int percent) {
  if (HWND w = form_.Control(kStatusProgressBar1))
    ::SendMessageW(w, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

}  // namespace qz::win32
