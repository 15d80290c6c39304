// The Yes / No / All box: a dialog template built in memory (icon, text,
// three buttons, Yes the default) and its dialog procedure. Escape and the
// close command end it with IDCANCEL, which the prompt reads as No.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "seams/prompt.h"

namespace qz::win32 {

constexpr int kYesNoAllIconId = 1001;
constexpr int kYesNoAllTextId = 1002;
constexpr int kYesNoAllAllId = 1003;

class YesNoAllTemplate {
 public:
  YesNoAllTemplate(std::wstring_view caption, std::wstring_view text);
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  std::vector<WORD> words_;  // DWORD-aligned: vector storage is
};

// What the dialog procedure receives as its creation parameter.
struct YesNoAllState {
  LPCWSTR icon = nullptr;  // a system icon (IDI_QUESTION, ...); none: no icon
  int chosen = 0;          // the id that ended the dialog
};

// The system icon of a box icon; nullptr for BoxIcon::None.
LPCWSTR SystemIconOf(BoxIcon icon);

INT_PTR CALLBACK YesNoAllProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qz::win32
