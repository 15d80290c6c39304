#include "disk/win32/win_finddlg.h"

namespace qz::win32 {

namespace {

const FormComponent kComponents[] = {
    {kFindEditName, 0, ControlKind::Edit, 8, 8, 209, 21, L""},
    {kFindTip, 0, ControlKind::WrapLabel, 8, 36, 209, 26, kFindTipText},
    {kFindScanningCaption, 0, ControlKind::Label, 8, 72, 0, 0, L"Scanning:"},
    {kFindLabelScanning, 0, ControlKind::Label, 64, 72, 249, 13, L""},
    {kFindHitsCaption, 0, ControlKind::Label, 8, 92, 0, 0, L"Hits:"},
    {kFindLabelHits, 0, ControlKind::Label, 64, 92, 249, 13, L""},
    {kFindFoundCaption, 0, ControlKind::Label, 8, 112, 0, 0, L"Found:"},
    {kFindListBoxFound, 0, ControlKind::ListBox, 8, 128, 305, 69, L""},
    {kFindButtonStart, 0, ControlKind::DefaultButton, 232, 8, 81, 25, L"&Start"},
    {kFindButtonCancel, 0, ControlKind::Button, 232, 40, 81, 25, L"Cancel"},
};

}  // namespace

WinFindForm::WinFindForm(TFindDialog& dialog, HWND owner)
    : dialog_(dialog), form_(owner, L"Find", 321, 205, TFont()) {
  form_.AddComponents(kComponents);
  // The list shows its last lines: exactly that many fit.
  if (HWND box = form_.Control(kFindListBoxFound)) {
    RECT r = {};
    ::GetClientRect(box, &r);
    const int height = r.bottom / TFindDialog::kVisibleLines;
    if (height > 0) ::SendMessageW(box, LB_SETITEMHEIGHT, 0, height);
  }
  form_.OnClick(kFindButtonStart, [this] { dialog_.ButtonStartClick(); });
  form_.OnClick(kFindButtonCancel, [this] { dialog_.ButtonCancelClick(); });
  // Closing the dialog cancels, as Cancel does (a running search ends).
  form_.onClose = [this] { dialog_.ButtonCancelClick(); };
  dialog_.SetView(this);
}

WinFindForm::~WinFindForm() {
  if (dialog_.View() == this) dialog_.SetView(nullptr);
}

void WinFindForm::SetEditName(const std::u16string& text) {
  ::SetWindowTextW(form_.Control(kFindEditName), WideText(text));
}

std::u16string WinFindForm::EditName() {
  const std::wstring text = WindowText(form_.Control(kFindEditName));
  return std::u16string(text.begin(), text.end());
}

void WinFindForm::SetEditNameEnabled(bool enabled) {
  ::EnableWindow(form_.Control(kFindEditName), enabled);
}

void WinFindForm::SetStartEnabled(bool enabled) {
  ::EnableWindow(form_.Control(kFindButtonStart), enabled);
}

void WinFindForm::SetScanning(const std::u16string& text) {
  ::SetWindowTextW(form_.Control(kFindLabelScanning), WideText(text));
}

void WinFindForm::SetHits(const std::u16string& text) {
  ::SetWindowTextW(form_.Control(kFindLabelHits), WideText(text));
}

void WinFindForm::ClearFound() {
  ::SendMessageW(form_.Control(kFindListBoxFound), LB_RESETCONTENT, 0, 0);
}

void WinFindForm::AddFound(const std::u16string& line) {
  ::SendMessageW(form_.Control(kFindListBoxFound), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(WideText(line)));
}

void WinFindForm::SetTopIndex(int index) {
  ::SendMessageW(form_.Control(kFindListBoxFound), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

void WinFindForm::Show() {
  form_.Show(/*disableOwner=*/true);
  // The mask is what the user types first.
  if (HWND edit = form_.Control(kFindEditName)) {
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
  }
}

}  // namespace qz::win32
