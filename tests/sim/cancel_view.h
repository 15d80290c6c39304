// A window of the progress dialog for tests: shows nothing, and plays the
// user's Cancel at the chosen look at its messages.
#pragma once

#include <string>

#include "disk/statusdlg.h"

namespace qz::sim {

struct CancelView : StatusView {
  void SetCaption(const std::u16string&) override {}
  void SetLabel(int, const std::u16string&) override {}
  void SetBarVisible(bool) override {}
  void SetBarPosition(int) override {}
  void Show() override {}
  void Hide() override {}
  void PumpMessages() override {
    if (++pumps == cancelAt && dialog) dialog->CancelBtnClick();
  }
  TStatusDialog* dialog = nullptr;
  int pumps = 0;
  int cancelAt = -1;  // the look that cancels (from 1); -1: none
};

}  // namespace qz::sim
