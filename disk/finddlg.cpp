/*
 * Keeps the Find dialog's state in the model and mirrors each change to the attached FindView,
 * when there is one, so the dialog works with or without a window. SetView replays the whole state
 * onto a newly given window. ExecuteFindDialog resets and shows the dialog, then waits on the
 * program's messages until a handler sets FindStarted or FindCancelled. During the search,
 * AddFoundName, SetScanning and the throttled PumpMessages keep the window current.
 */
#include "disk/finddlg.h"

namespace qz {

void TFindDialog::SetView(FindView* view) {
  view_ = view;
  if (!view_) return;
  view_->SetEditName(editName_);
  view_->SetEditNameEnabled(editEnabled_);
  view_->SetStartEnabled(startEnabled_);
  view_->SetScanning(scanning_);
  view_->SetHits(hits_);
  view_->ClearFound();
  for (const auto& line : found_) view_->AddFound(line);
  view_->SetTopIndex(topIndex_);
  if (visible_) view_->Show();
}

void TFindDialog::SetEnabled(bool enabled) {
  editEnabled_ = startEnabled_ = enabled;
  if (!view_) return;
  view_->SetEditNameEnabled(enabled);
  view_->SetStartEnabled(enabled);
}

void TFindDialog::ButtonStartClick() {
  // Without a window, the mask comes from the text last held. It is turned back into the 8-bit
  // code page for the search.
  if (view_) editName_ = view_->EditName();
  FindMask = codepage_.FromUnicode(editName_);
  FindStarted = true;
  SetEnabled(false);
}

void TFindDialog::Show() {
  visible_ = true;
  if (view_) view_->Show();
  FormShow();
}

void TFindDialog::Hide() {
  visible_ = false;
  if (view_) view_->Hide();
}

void TFindDialog::Reset() {
  FindCancelled = false;
  FindStarted = false;
  SetEnabled(true);
  scanning_.clear();
  hits_.clear();
  found_.clear();
  topIndex_ = 0;
  pumped_ = false;
  if (!view_) return;
  view_->SetScanning(scanning_);
  view_->SetHits(hits_);
  view_->ClearFound();
  view_->SetTopIndex(0);
}

void TFindDialog::SetEditName(std::string_view text) {
  editName_ = codepage_.ToUnicode(text);
  if (view_) view_->SetEditName(editName_);
}

void TFindDialog::SetScanning(std::string_view text) {
  scanning_ = codepage_.ToUnicode(text);
  if (view_) view_->SetScanning(scanning_);
}

void TFindDialog::AddFoundName(std::string_view text) {
  found_.push_back(codepage_.ToUnicode(text));
  if (view_) view_->AddFound(found_.back());
  const int lines = static_cast<int>(found_.size());
  // Keeps the last five lines in view: with 7 lines, topIndex becomes 2.
  if (lines > kVisibleLines) {
    topIndex_ = lines - kVisibleLines;
    if (view_) view_->SetTopIndex(topIndex_);
  }
  const std::string count = std::to_string(lines);
  // The count's ASCII digits widen one to one into the UTF-16 label.
  hits_.assign(count.begin(), count.end());
  if (view_) view_->SetHits(hits_);
}

void TFindDialog::PumpMessages() {
  if (!view_) return;
  const uint32_t now = clock_.TickCount();
  // The first pump after Reset always runs; later ones wait until kPumpIntervalMs has passed.
  if (pumped_ && TickDiff(now, lastPump_) < kPumpIntervalMs) return;
  pumped_ = true;
  lastPump_ = now;
  view_->PumpMessages();
}

bool TFindDialog::WaitForInput() { return view_ != nullptr && view_->WaitForInput(); }

bool ExecuteFindDialog(TFindDialog& dialog) {
  if (dialog.View() == nullptr) return false;
  dialog.Reset();
  dialog.Show();
  while (!dialog.FindCancelled && !dialog.FindStarted) {
    if (!dialog.WaitForInput()) {
      dialog.FindCancelled = true;  // the program ends: no search
      break;
    }
  }
  // A started search leaves the dialog shown.
  if (dialog.FindCancelled) dialog.Hide();
  return dialog.FindStarted;
}

}  // namespace qz
