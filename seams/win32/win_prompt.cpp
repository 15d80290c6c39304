/*
 * Shows a prompt as a box and maps the pressed button back to an answer. Show widens caption and
 * text from UTF-8 and asks MessageBoxStyle for an MB_ style. When there is a style it calls
 * MessageBoxW; Yes/No/All has no style and runs the in-memory dialog instead. Either way the
 * resulting id goes through AnswerOfButton.
 */
#include "seams/win32/win_prompt.h"

#include <windows.h>

#include "seams/win32/win_yesnoall.h"
#include "win32/code_module.h"
#include "win32/text.h"

namespace qz::win32 {

namespace {

int ShowYesNoAll(BoxIcon icon, const std::wstring& caption, const std::wstring& text) {
  YesNoAllTemplate dialog(caption, text);
  YesNoAllState state;
  state.icon = SystemIconOf(icon);
  // state is passed to YesNoAllProc as its WM_INITDIALOG parameter, and as a local it outlives the
  // modal call.
  INT_PTR r = ::DialogBoxIndirectParamW(CodeModule(), dialog.get(), nullptr, YesNoAllProc,
                                        reinterpret_cast<LPARAM>(&state));
  // -1 (the dialog could not be created) and 0 both become 0, which AnswerOfButton reads as No.
  return r > 0 ? static_cast<int>(r) : 0;
}

}  // namespace

std::optional<uint32_t> MessageBoxStyle(BoxIcon icon, BoxButtons buttons) {
  // BoxIcon::None leaves style 0, so the box shows no icon.
  uint32_t style = 0;
  switch (icon) {
    case BoxIcon::None:
      break;
    case BoxIcon::Information:
      style = MB_ICONINFORMATION;
      break;
    case BoxIcon::Warning:
      style = MB_ICONWARNING;
      break;
    case BoxIcon::Error:
      style = MB_ICONERROR;
      break;
    case BoxIcon::Question:
      style = MB_ICONQUESTION;
      break;
  }
  switch (buttons) {
    case BoxButtons::Ok:
      return style | MB_OK;
    case BoxButtons::AbortRetryIgnore:
      return style | MB_ABORTRETRYIGNORE;
    case BoxButtons::YesNo:
      return style | MB_YESNO;
    case BoxButtons::YesNoAll:
      // Yes/No/All falls through to nullopt, which tells Show to use its own dialog.
      break;
  }
  return std::nullopt;
}

BoxAnswer AnswerOfButton(int id, BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok:
      return BoxAnswer::Ok;
    case BoxButtons::AbortRetryIgnore:
      if (id == IDRETRY) return BoxAnswer::Retry;
      if (id == IDIGNORE) return BoxAnswer::Ignore;
      // IDABORT and every other id, including 0 from a box that failed, give Abort.
      return BoxAnswer::Abort;
    case BoxButtons::YesNo:
      return id == IDYES ? BoxAnswer::Yes : BoxAnswer::No;
    case BoxButtons::YesNoAll:
      if (id == IDYES) return BoxAnswer::Yes;
      if (id == kYesNoAllAllId) return BoxAnswer::All;
      return BoxAnswer::No;
  }
  // Reached only for a buttons value outside the enum.
  return BoxAnswer::Ok;
}

BoxAnswer WinPrompt::Show(BoxIcon icon, BoxButtons buttons, const std::string& caption,
                          const std::string& text) {
  const std::wstring wCaption = WidenUtf8(caption);
  const std::wstring wText = WidenUtf8(text);
  int id = 0;
  if (auto style = MessageBoxStyle(icon, buttons))
    id = ::MessageBoxW(nullptr, wText.c_str(), wCaption.c_str(), *style);
  else
    id = ShowYesNoAll(icon, wCaption, wText);
  return AnswerOfButton(id, buttons);
}

}  // namespace qz::win32
