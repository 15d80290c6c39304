#include "disk/optdlg.h"

#include "disk/diskio.h"

namespace qz {

void TOptionsDialog::ButtonSelectFontClick() {
  if (!form_) return;
  const TFont sample = form_->Values().PanelSampleFont;
  TFont chosen = sample;
  if (!form_->ExecuteFontDialog(chosen, kFontSizeMin, kFontSizeMax)) return;
  // The dialog offers no effects: the colour is the sample's, and the height
  // keeps the sample's pixels per inch.
  chosen.Color = sample.Color;
  chosen.PixelsPerInch = sample.PixelsPerInch;
  form_->SetSampleFont(chosen);
}

void TOptionsDialog::ButtonSaveClick() {
  if (!form_) return;
  SaveFromDialog(form_->Values(), *FcurrOptions, registry_, prompt_);
}

void TOptionsDialog::ApplyDialogValues() {
  if (form_) qz::ApplyDialogValues(form_->Values(), *FcurrOptions);
}

bool TOptions::Execute(OptionsDialogServices& services) {
  TOptionsDialog dialog(*this, services.registry, services.prompt);
  std::unique_ptr<OptionsForm> form = services.forms.CreateForm(dialog);
  if (!form) return false;
  dialog.SetForm(form.get());
  form->SetValues(FillDialogValues(*this));
  if (IsNT(services.platform)) form->SetWin9xGroupsEnabled(false);
  const bool ok = form->ShowModal();
  if (ok) dialog.ApplyDialogValues();
  dialog.SetForm(nullptr);
  return ok;
}

}  // namespace qz
