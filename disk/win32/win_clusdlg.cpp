#include "disk/win32/win_clusdlg.h"

#include <commctrl.h>

#include "win32/text.h"

namespace qz::win32 {

namespace {

const FormComponent kComponents[] = {
    {kGroupBoxStartClus, 0, ControlKind::GroupBox, 8, 8, 297, 57, L"Start cluster"},
    {kTrackBarStartClus, kGroupBoxStartClus, ControlKind::TrackBar, 8, 20, 185, 29, L""},
    {kEditStartClus, kGroupBoxStartClus, ControlKind::Edit, 200, 24, 89, 21, L""},
    {kGroupBoxEndClus, 0, ControlKind::GroupBox, 8, 72, 297, 57, L"End cluster"},
    {kTrackBarEndClus, kGroupBoxEndClus, ControlKind::TrackBar, 8, 20, 185, 29, L""},
    {kEditEndClus, kGroupBoxEndClus, ControlKind::Edit, 200, 24, 89, 21, L""},
    {kLabelSizeCaption, 0, ControlKind::Label, 8, 142, 0, 0, L"Size to scan:"},
    {kLabelSize, 0, ControlKind::Label, 88, 142, 217, 13, L""},
    {kClusterOK, 0, ControlKind::DefaultButton, 64, 168, 75, 25, L"OK"},
    {kClusterApply, 0, ControlKind::Button, 147, 168, 75, 25, L"Apply"},
    {kClusterCancel, 0, ControlKind::Button, 230, 168, 75, 25, L"Cancel"},
};

}  // namespace

WinClusterForm::WinClusterForm(TClusterDialog& dialog, HWND owner)
    : form_(owner, L"Select cluster range", 313, 201, TFont()) {
  form_.AddComponents(kComponents);
  for (int id : {int{kTrackBarStartClus}, int{kTrackBarEndClus}}) {
    HWND bar = form_.Control(id);
    ::SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, TClusterDialog::kTrackMax));
    ::SendMessageW(bar, TBM_SETTICFREQ, 5, 0);
    ::SendMessageW(bar, TBM_SETPAGESIZE, 0, 5);
  }
  ::SendMessageW(form_.Control(kTrackBarEndClus), TBM_SETPOS, TRUE, TClusterDialog::kTrackMax);
  form_.OnClick(kClusterOK, [this] { form_.EndModal(IDOK); });
  form_.OnClick(kClusterCancel, [this] { form_.EndModal(IDCANCEL); });
  form_.OnClick(kClusterApply, [&dialog] { dialog.Button1Click(); });
  form_.OnChange(kTrackBarStartClus, [&dialog] { dialog.TrackBarStartClusChange(); });
  form_.OnChange(kTrackBarEndClus, [&dialog] { dialog.TrackBarEndClusChange(); });
}

void WinClusterForm::SetControls(const ClusterDialogControls& c) {
  ::SendMessageW(form_.Control(kTrackBarStartClus), TBM_SETPOS, TRUE, c.TrackBarStartClus);
  ::SendMessageW(form_.Control(kTrackBarEndClus), TBM_SETPOS, TRUE, c.TrackBarEndClus);
  ::SetWindowTextW(form_.Control(kEditStartClus), WidenUtf8(c.EditStartClus).c_str());
  ::SetWindowTextW(form_.Control(kEditEndClus), WidenUtf8(c.EditEndClus).c_str());
  ::SetWindowTextW(form_.Control(kLabelSize), WidenUtf8(c.LabelSize).c_str());
}

ClusterDialogControls WinClusterForm::Controls() {
  auto pos = [this](int id) {
    return static_cast<int>(::SendMessageW(form_.Control(id), TBM_GETPOS, 0, 0));
  };
  auto text = [this](int id) { return NarrowUtf8(WindowText(form_.Control(id))); };
  ClusterDialogControls c;
  c.TrackBarStartClus = pos(kTrackBarStartClus);
  c.TrackBarEndClus = pos(kTrackBarEndClus);
  c.EditStartClus = text(kEditStartClus);
  c.EditEndClus = text(kEditEndClus);
  c.LabelSize = text(kLabelSize);
  return c;
}

std::unique_ptr<ClusterForm> WinClusterForms::CreateForm(TClusterDialog& dialog) {
  auto form = std::make_unique<WinClusterForm>(dialog, owner_);
  if (!form->Window()) return nullptr;
  return form;
}

}  // namespace qz::win32
