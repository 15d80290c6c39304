// The options dialog's form over Win32: "Options", pages "Display", "Files"
// and "Drive access", OK, Cancel and Save.
#pragma once

#include <windows.h>

#include <memory>

#include "disk/optdlg.h"
#include "disk/win32/win_forms.h"

namespace qz::win32 {

// Control ids; OKBtn and CancelBtn are IDOK and IDCANCEL, so that Enter and
// Escape click them.
enum OptionsControl : int {
  kOKBtn = IDOK,
  kCancelBtn = IDCANCEL,
  kButtonSave = 200,
  kPageControl1,
  kTabSheet2,  // "Display"
  kGroupBox1,
  kLabel1,
  kLabel2,
  kEditFont,
  kButtonSelectFont,
  kPanelSample,
  kTabSheet3,  // "Files"
  kGroupBox3,
  kRadioButtonCharAnsi,
  kEditDeletedCharAnsi,
  kRadioButtonCharMultibyte,
  kEditDeletedCharMultibyte,
  kGroupBox2,
  kCheckBoxFindLostFiles,
  kLabel4,
  kLabel3,
  kEditLostDefaultSize,
  kTabSheet1,  // "Drive access"
  kGroupBoxPhysical9X,
  kCheckBoxUserINT13,
  kCheckBoxUserINT13EXT,
  kGroupBoxLogical9X,
  kCheckBoxUserINT25,
  kCheckBoxEnableCache,
  kCheckBoxEnableWinErrorMsg,
};

class WinOptionsForm : public OptionsForm {
 public:
  // The form of dialog, owned by owner; its buttons call the dialog's
  // handlers. chooser makes the font dialog's system call.
  WinOptionsForm(TOptionsDialog& dialog, HWND owner,
                 FontDialog::Chooser chooser = FontDialog::SystemChooser);

  HWND Window() const { return form_.Window(); }
  HWND Control(int id) const { return form_.Control(id); }
  Form& GetForm() { return form_; }
  // Page index from 0, as a click on its tab.
  void SelectPage(int index) { form_.SelectPage(form_.Control(kPageControl1), index); }

  void SetValues(const OptionsDialogValues& values) override;
  OptionsDialogValues Values() override;
  void SetSampleFont(const TFont& font) override;
  void SetWin9xGroupsEnabled(bool enabled) override;
  bool ExecuteFontDialog(TFont& font, int minSize, int maxSize) override;
  bool ShowModal() override { return form_.ShowModal() == IDOK; }

 private:
  Form form_;
  FontDialog::Chooser chooser_;
  TFont sampleFont_;
  UniqueFont sampleHandle_;
};

// Makes the options dialog's forms, owned by the program's main window.
class WinOptionsForms : public OptionsFormFactory {
 public:
  explicit WinOptionsForms(HWND mainWindow) : owner_(mainWindow) {}
  std::unique_ptr<OptionsForm> CreateForm(TOptionsDialog& dialog) override;

  // The font dialog's system call (the tests look at what it is given).
  FontDialog::Chooser chooser = FontDialog::SystemChooser;

 private:
  HWND owner_;
};

}  // namespace qz::win32
