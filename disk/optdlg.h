// The modal dialog that edits the disk-access options (TOptions::Execute):
// pages "Display" (the file list's font), "Files" (the deleted-entry
// replacement, lost files) and "Drive access" (the sector services, the
// read-ahead cache, Windows' error boxes).
//
// The dialog's steps and its two button handlers are here; its window comes
// from a factory, so that the same steps run with the Windows form and with
// the forms of the tests.
#pragma once

#include <memory>

#include "disk/options.h"
#include "disk/platform.h"
#include "seams/prompt.h"
#include "seams/registry.h"

namespace qz {

class TOptionsDialog;

// The dialog's window, as the dialog drives it.
class OptionsForm {
 public:
  virtual ~OptionsForm() = default;
  // Every control from the values, and back.
  virtual void SetValues(const OptionsDialogValues& values) = 0;
  virtual OptionsDialogValues Values() = 0;
  // PanelSample's font; EditFont shows its name.
  virtual void SetSampleFont(const TFont& font) = 0;
  // GroupBoxPhysical9X and GroupBoxLogical9X; disabled, they still show
  // their values.
  virtual void SetWin9xGroupsEnabled(bool enabled) = 0;
  // The font dialog, started from font and offering only the sizes
  // minSize to maxSize, without effects. True, with the choice in font's
  // name and height, when the user confirmed it.
  virtual bool ExecuteFontDialog(TFont& font, int minSize, int maxSize) = 0;
  // Runs the form modally, its buttons calling the dialog's handlers, until
  // it is closed; true when it was closed with OK.
  virtual bool ShowModal() = 0;
};

class OptionsFormFactory {
 public:
  virtual ~OptionsFormFactory() = default;
  // The form of this dialog, owned by the program's main window; none when
  // it cannot be made.
  virtual std::unique_ptr<OptionsForm> CreateForm(TOptionsDialog& dialog) = 0;
};

// What TOptions::Execute runs on.
struct OptionsDialogServices {
  OptionsFormFactory& forms;
  DiskPlatform& platform;  // which platform family this is
  Registry& registry;      // the Save button
  Prompt& prompt;          // the Save button's question, registry errors
};

class TOptionsDialog {
 public:
  static constexpr int kFontSizeMin = 8;
  static constexpr int kFontSizeMax = 14;

  TOptionsDialog(TOptions& options, Registry& registry, Prompt& prompt)
      : FcurrOptions(&options), registry_(registry), prompt_(prompt) {}

  // The form whose controls the handlers read; none: the handlers do nothing.
  void SetForm(OptionsForm* form) { form_ = form; }

  // "Select...": the font dialog from PanelSample's font; a confirmed choice
  // becomes PanelSample's font (its colour stays) and EditFont's text.
  void ButtonSelectFontClick();
  // "Save": asks first; on Yes the controls go into the options, which are
  // saved. The dialog stays open.
  void ButtonSaveClick();

 private:
  friend class TOptions;
  // The controls into FcurrOptions.
  void ApplyDialogValues();

  TOptions* FcurrOptions;  // not owned
  Registry& registry_;
  Prompt& prompt_;
  OptionsForm* form_ = nullptr;
};

}  // namespace qz
