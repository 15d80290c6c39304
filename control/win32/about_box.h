// The about box TQZPOSAbout: a small modal dialog with the control's name,
// its description, two fixed lines and an OK button.
#pragma once

#include <windows.h>

#include "control/win32/window_util.h"

namespace qz::win32 {

class TQZPOSAbout {
 public:
  TQZPOSAbout() = default;
  TQZPOSAbout(const TQZPOSAbout&) = delete;
  TQZPOSAbout& operator=(const TQZPOSAbout&) = delete;

  // Shows the box modally, without an owner; returns IDOK when it was
  // closed. Throws ComError when it cannot be shown.
  INT_PTR ShowModal();

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void InitDialog(HWND hwnd);

  // Fonts of the labels and the button; they live as long as the box.
  UniqueFont normal_;
  UniqueFont bold_;
};

// Runs the about box: made without an owner, shown modally, freed whether or
// not showing succeeded.
void ShowAboutBox();

}  // namespace qz::win32
