#include "disk/win32/win_optdlg.h"

#include <string>

#include "win32/text.h"

namespace qz::win32 {

namespace {

constexpr ControlKind kTabSheet = ControlKind::TabSheet;

const FormComponent kComponents[] = {
    {kOKBtn, 0, ControlKind::DefaultButton, 300, 16, 75, 25, L"OK"},
    {kCancelBtn, 0, ControlKind::Button, 300, 46, 75, 25, L"Cancel"},
    {kButtonSave, 0, ControlKind::Button, 300, 106, 75, 25, L"&Save"},
    {kPageControl1, 0, ControlKind::PageControl, 8, 8, 273, 233, L""},
    // Page 1
    {kTabSheet2, kPageControl1, kTabSheet, 0, 0, 0, 0, L"Display"},
    {kGroupBox1, kTabSheet2, ControlKind::GroupBox, 4, 8, 257, 185, L"File list"},
    {kLabel1, kGroupBox1, ControlKind::Label, 8, 24, 0, 0, L"Font:"},
    {kLabel2, kGroupBox1, ControlKind::Label, 8, 80, 0, 0, L"Sample:"},
    {kEditFont, kGroupBox1, ControlKind::ReadOnlyEdit, 48, 20, 121, 21, L""},
    {kButtonSelectFont, kGroupBox1, ControlKind::Button, 180, 20, 61, 25, L"S&elect..."},
    {kPanelSample, kGroupBox1, ControlKind::LoweredPanel, 8, 96, 237, 77, L"AaBbYyZz"},
    // Page 2
    {kTabSheet3, kPageControl1, kTabSheet, 0, 0, 0, 0, L"Files"},
    {kGroupBox3, kTabSheet3, ControlKind::GroupBox, 4, 8, 249, 85, L"Deleted character"},
    {kRadioButtonCharAnsi, kGroupBox3, ControlKind::RadioButton, 8, 24, 0, 0, L"1 Byte (Ansi):"},
    {kEditDeletedCharAnsi, kGroupBox3, ControlKind::Edit, 120, 20, 77, 21, L""},
    {kRadioButtonCharMultibyte, kGroupBox3, ControlKind::RadioButton, 8, 44, 0, 0,
     L"2 Byte (multi-byte):"},
    {kEditDeletedCharMultibyte, kGroupBox3, ControlKind::Edit, 120, 40, 77, 21, L""},
    {kGroupBox2, kTabSheet3, ControlKind::GroupBox, 4, 104, 249, 85, L"Lost files"},
    {kCheckBoxFindLostFiles, kGroupBox2, ControlKind::CheckBox, 8, 20, 0, 0, L"Find lost files"},
    {kLabel4, kGroupBox2, ControlKind::WrapLabel, 92, 20, 149, 25,
     L"(files not referenced from a directory)"},
    {kLabel3, kGroupBox2, ControlKind::Label, 8, 60, 0, 0, L"Default file size:"},
    {kEditLostDefaultSize, kGroupBox2, ControlKind::Edit, 100, 56, 121, 21, L""},
    // Page 3
    {kTabSheet1, kPageControl1, kTabSheet, 0, 0, 0, 0, L"Drive access"},
    {kGroupBoxPhysical9X, kTabSheet1, ControlKind::GroupBox, 4, 8, 249, 61,
     L"Physical drives (Win9x)"},
    {kCheckBoxUserINT13, kGroupBoxPhysical9X, ControlKind::CheckBox, 8, 20, 0, 0,
     L"Use BIOS services (INT13)"},
    {kCheckBoxUserINT13EXT, kGroupBoxPhysical9X, ControlKind::CheckBox, 8, 36, 0, 0,
     L"Use BIOS services (INT13 Extensions)"},
    {kGroupBoxLogical9X, kTabSheet1, ControlKind::GroupBox, 4, 84, 249, 49,
     L"Logical drives (Win9x)"},
    {kCheckBoxUserINT25, kGroupBoxLogical9X, ControlKind::CheckBox, 8, 20, 0, 0,
     L"Use Windows 'absolute read' services (INT25) "},
    {kCheckBoxEnableCache, kTabSheet1, ControlKind::CheckBox, 8, 152, 0, 0,
     L"Enable read-ahead caching"},
    {kCheckBoxEnableWinErrorMsg, kTabSheet1, ControlKind::CheckBox, 8, 168, 0, 0,
     L"Enable Windows serious error messages"},
};

}  // namespace

WinOptionsForm::WinOptionsForm(TOptionsDialog& dialog, HWND owner, FontDialog::Chooser chooser)
    : form_(owner, L"Options", 389, 250, TFont()), chooser_(std::move(chooser)) {
  form_.AddComponents(kComponents);
  form_.FitToNeighbours();
  form_.SelectPage(form_.Control(kPageControl1), 0);  // opens on "Display"
  ::SendMessageW(form_.Control(kEditDeletedCharAnsi), EM_LIMITTEXT, 1, 0);
  ::SendMessageW(form_.Control(kEditDeletedCharMultibyte), EM_LIMITTEXT, 2, 0);
  form_.OnClick(kOKBtn, [this] { form_.EndModal(IDOK); });
  form_.OnClick(kCancelBtn, [this] { form_.EndModal(IDCANCEL); });
  form_.OnClick(kButtonSelectFont, [&dialog] { dialog.ButtonSelectFontClick(); });
  form_.OnClick(kButtonSave, [&dialog] { dialog.ButtonSaveClick(); });
  SetSampleFont(sampleFont_);
}

void WinOptionsForm::SetValues(const OptionsDialogValues& v) {
  auto check = [this](int id, bool on) {
    ::SendMessageW(form_.Control(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  };
  auto text = [this](int id, const std::string& s) {
    ::SetWindowTextW(form_.Control(id), WidenUtf8(s).c_str());
  };
  check(kCheckBoxUserINT13, v.CheckBoxUserINT13);
  check(kCheckBoxUserINT13EXT, v.CheckBoxUserINT13EXT);
  check(kCheckBoxUserINT25, v.CheckBoxUserINT25);
  check(kCheckBoxEnableWinErrorMsg, v.CheckBoxEnableWinErrorMsg);
  check(kCheckBoxEnableCache, v.CheckBoxEnableCache);
  SetSampleFont(v.PanelSampleFont);
  text(kEditLostDefaultSize, v.EditLostDefaultSize);
  text(kEditDeletedCharAnsi, v.EditDeletedCharAnsi);
  text(kEditDeletedCharMultibyte, v.EditDeletedCharMultibyte);
  check(kRadioButtonCharMultibyte, v.RadioButtonCharMultibyte);
  check(kRadioButtonCharAnsi, !v.RadioButtonCharMultibyte);
  check(kCheckBoxFindLostFiles, v.CheckBoxFindLostFiles);
}

OptionsDialogValues WinOptionsForm::Values() {
  auto checked = [this](int id) {
    return ::SendMessageW(form_.Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  auto text = [this](int id) { return NarrowUtf8(WindowText(form_.Control(id))); };
  OptionsDialogValues v;
  v.CheckBoxUserINT13 = checked(kCheckBoxUserINT13);
  v.CheckBoxUserINT13EXT = checked(kCheckBoxUserINT13EXT);
  v.CheckBoxUserINT25 = checked(kCheckBoxUserINT25);
  v.CheckBoxEnableWinErrorMsg = checked(kCheckBoxEnableWinErrorMsg);
  v.CheckBoxEnableCache = checked(kCheckBoxEnableCache);
  v.PanelSampleFont = sampleFont_;
  v.EditLostDefaultSize = text(kEditLostDefaultSize);
  v.EditDeletedCharAnsi = text(kEditDeletedCharAnsi);
  v.EditDeletedCharMultibyte = text(kEditDeletedCharMultibyte);
  v.RadioButtonCharMultibyte = checked(kRadioButtonCharMultibyte);
  v.CheckBoxFindLostFiles = checked(kCheckBoxFindLostFiles);
  return v;
}

void WinOptionsForm::SetSampleFont(const TFont& font) {
  sampleFont_ = font;
  UniqueFont handle = CreateFontHandle(font, form_.PixelsPerInch());
  form_.SetPanelFont(form_.Control(kPanelSample), handle.Get(), ColorRefOf(font.Color));
  sampleHandle_ = std::move(handle);  // the old font goes once the panel holds the new one
  ::SetWindowTextW(form_.Control(kEditFont), WidenUtf8(font.Name).c_str());
}

void WinOptionsForm::SetWin9xGroupsEnabled(bool enabled) {
  ::EnableWindow(form_.Control(kGroupBoxPhysical9X), enabled);
  ::EnableWindow(form_.Control(kGroupBoxLogical9X), enabled);
}

bool WinOptionsForm::ExecuteFontDialog(TFont& font, int minSize, int maxSize) {
  FontDialog dialog;
  dialog.MinFontSize = minSize;
  dialog.MaxFontSize = maxSize;
  dialog.chooser = chooser_;
  return dialog.Execute(form_.Window(), font, form_.PixelsPerInch());
}

std::unique_ptr<OptionsForm> WinOptionsForms::CreateForm(TOptionsDialog& dialog) {
  auto form = std::make_unique<WinOptionsForm>(dialog, owner_, chooser);
  if (!form->Window()) return nullptr;
  return form;
}

}  // namespace qz::win32
