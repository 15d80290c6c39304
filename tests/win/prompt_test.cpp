// Message boxes without showing one: the style and answer mappings, and the
// Yes/No/All dialog created modeless (hidden) under Wine's null driver.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "seams/win32/win_prompt.h"
#include "seams/win32/win_yesnoall.h"

namespace qz::win32 {
namespace {

// MessageBoxStyle gives the MB_* style for an icon and a button set by OR-ing the icon flag with
// the button flag. With BoxIcon::None no icon bit is added, so None with Ok gives MB_OK, which is
// 0.
TEST(WinPrompt, MessageBoxStyles) {
  struct Case {
    BoxIcon icon;
    BoxButtons buttons;
    uint32_t style;
  } cases[] = {
      {BoxIcon::None, BoxButtons::Ok, MB_OK},
      {BoxIcon::Information, BoxButtons::Ok, MB_ICONINFORMATION | MB_OK},
      {BoxIcon::Error, BoxButtons::Ok, MB_ICONERROR | MB_OK},
      {BoxIcon::Warning, BoxButtons::AbortRetryIgnore, MB_ICONWARNING | MB_ABORTRETRYIGNORE},
      {BoxIcon::Warning, BoxButtons::YesNo, MB_ICONWARNING | MB_YESNO},
      {BoxIcon::Question, BoxButtons::YesNo, MB_ICONQUESTION | MB_YESNO},
  };
  for (const Case& c : cases) {
    auto style = MessageBoxStyle(c.icon, c.buttons);
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(*style, c.style);
  }
  // No MB_* button set has Yes, No and All, so the style is empty with every icon tried. The empty
  // optional is how a caller learns that no system message box can show these buttons.
  for (BoxIcon icon : {BoxIcon::None, BoxIcon::Question, BoxIcon::Warning})
    EXPECT_FALSE(MessageBoxStyle(icon, BoxButtons::YesNoAll).has_value());
}

// AnswerOfButton maps the id a box returns back to an answer. Each button set turns 0 (what
// MessageBoxW returns when it fails) and ids that are not its buttons into one fixed answer: Ok,
// Abort or No. For example, kYesNoAllAllId on a YesNo box gives No.
TEST(WinPrompt, AnswersAndTheirSafeChoice) {
  struct Case {
    int id;
    BoxButtons buttons;
    BoxAnswer answer;
  } cases[] = {
      {IDOK, BoxButtons::Ok, BoxAnswer::Ok},
      {0, BoxButtons::Ok, BoxAnswer::Ok},
      {IDABORT, BoxButtons::AbortRetryIgnore, BoxAnswer::Abort},
      {IDRETRY, BoxButtons::AbortRetryIgnore, BoxAnswer::Retry},
      {IDIGNORE, BoxButtons::AbortRetryIgnore, BoxAnswer::Ignore},
      {0, BoxButtons::AbortRetryIgnore, BoxAnswer::Abort},  // the box failed to show
      {IDCANCEL, BoxButtons::AbortRetryIgnore, BoxAnswer::Abort},
      {IDYES, BoxButtons::YesNo, BoxAnswer::Yes},
      {IDNO, BoxButtons::YesNo, BoxAnswer::No},
      {0, BoxButtons::YesNo, BoxAnswer::No},
      {IDYES, BoxButtons::YesNoAll, BoxAnswer::Yes},
      {IDNO, BoxButtons::YesNoAll, BoxAnswer::No},
      {kYesNoAllAllId, BoxButtons::YesNoAll, BoxAnswer::All},
      {IDCANCEL, BoxButtons::YesNoAll, BoxAnswer::No},  // Escape, close command
      {0, BoxButtons::YesNoAll, BoxAnswer::No},
      {kYesNoAllAllId, BoxButtons::YesNo, BoxAnswer::No},  // not a button of that box
  };
  for (const Case& c : cases) {
    // Names the id and the button set of a failing row, since the loop otherwise reports only this
    // line.
    SCOPED_TRACE(testing::Message() << "id " << c.id << " buttons " << static_cast<int>(c.buttons));
    EXPECT_EQ(AnswerOfButton(c.id, c.buttons), c.answer);
  }
}

// SystemIconOf gives a predefined system icon resource; None gives nullptr, which the dialog tests
// below pass when there is no icon.
TEST(WinPrompt, SystemIcons) {
  EXPECT_EQ(SystemIconOf(BoxIcon::Question), IDI_QUESTION);
  EXPECT_EQ(SystemIconOf(BoxIcon::Warning), IDI_WARNING);
  EXPECT_EQ(SystemIconOf(BoxIcon::Error), IDI_ERROR);
  EXPECT_EQ(SystemIconOf(BoxIcon::Information), IDI_INFORMATION);
  EXPECT_EQ(SystemIconOf(BoxIcon::None), nullptr);
}

// The zeroed buffer makes a failed read return an empty string, and longer text is cut at 1023
// characters.
std::wstring TextOf(HWND wnd) {
  wchar_t buf[1024] = {};
  ::GetWindowTextW(wnd, buf, 1024);
  return buf;
}

// Turns a control's screen rectangle into the dialog's client coordinates. The count of 2 makes
// MapWindowPoints treat the RECT as its two corner POINTs.
RECT RectIn(HWND dlg, int id) {
  RECT r = {};
  HWND item = ::GetDlgItem(dlg, id);
  ::GetWindowRect(item, &r);
  ::MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The dialog, created modeless and never shown.
class YesNoAllDialog : public ::testing::Test {
 protected:
  // YesNoAllProc gets &state as its creation parameter and the tests read state.chosen after a
  // click, so the fixture's state has to outlive the dialog. The template only needs to last
  // through the create call.
  HWND Create(std::wstring_view caption, std::wstring_view text, LPCWSTR icon) {
    YesNoAllTemplate tpl(caption, text);
    state.icon = icon;
    dlg = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), tpl.get(), nullptr,
                                       YesNoAllProc, reinterpret_cast<LPARAM>(&state));
    return dlg;
  }
  // Destroys only the dialog still held in dlg. Tests that make more than one dialog clear dlg and
  // destroy the earlier ones themselves.
  void TearDown() override {
    if (dlg) ::DestroyWindow(dlg);
  }

  YesNoAllState state;
  HWND dlg = nullptr;
};

TEST_F(YesNoAllDialog, HoldsCaptionTextIconAndThreeButtons) {
  // Backslashes, non-ASCII letters, an ampersand and bare carriage returns must all come back
  // unchanged from the text control.
  const std::wstring text =
      L"This folder already contains a file called 'C:\\x\\\x0641\x0627\x06CC\x0644 & co.txt'."
      L"\r\rWould you like to replace the existing file?";
  ASSERT_NE(Create(L"Confirm", text, IDI_QUESTION), nullptr) << ::GetLastError();
  EXPECT_EQ(TextOf(dlg), L"Confirm");
  EXPECT_EQ(TextOf(::GetDlgItem(dlg, kYesNoAllTextId)), text);
  const struct {
    int id;
    const wchar_t* caption;
  } buttons[] = {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {kYesNoAllAllId, L"&All"}};
  for (const auto& b : buttons) {
    HWND w = ::GetDlgItem(dlg, b.id);
    ASSERT_NE(w, nullptr) << b.id;
    EXPECT_EQ(TextOf(w), b.caption);
  }
  // A push button answers WM_GETDLGCODE with DLGC_DEFPUSHBUTTON only when it is the default, so
  // Enter chooses Yes.
  EXPECT_TRUE(::SendDlgItemMessageW(dlg, IDYES, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  HWND icon = ::GetDlgItem(dlg, kYesNoAllIconId);
  ASSERT_NE(icon, nullptr);
  // STM_GETICON returns the icon handle set on the static control. A nonzero handle means the icon
  // in state.icon was loaded.
  EXPECT_NE(::SendMessageW(icon, STM_GETICON, 0, 0), 0);
  EXPECT_TRUE(::GetWindowLongW(icon, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(YesNoAllDialog, LaysOutTheButtonsBelowTheText) {
  ASSERT_NE(Create(L"Confirm", L"One line\r\rand a third", IDI_QUESTION), nullptr);
  RECT client;
  ::GetClientRect(dlg, &client);
  const RECT text = RectIn(dlg, kYesNoAllTextId);
  const RECT icon = RectIn(dlg, kYesNoAllIconId);
  EXPECT_GE(text.left, icon.right);
  // Starts at the client's left edge, so the first button only has to lie inside the dialog.
  int lastRight = client.left;
  for (int id : {IDYES, IDNO, kYesNoAllAllId}) {
    const RECT b = RectIn(dlg, id);
    EXPECT_GT(b.right, b.left);
    EXPECT_GE(b.top, text.bottom);
    EXPECT_GE(b.top, icon.bottom);
    EXPECT_GE(b.left, lastRight);  // side by side, in order, no overlap
    EXPECT_LE(b.right, client.right);
    EXPECT_LE(b.bottom, client.bottom);
    lastRight = b.right;
  }
  // Three lines take more room than one.
  HWND first = dlg;
  // The first dialog is kept aside, so the second Create does not overwrite its handle and
  // TearDown destroys only the second one.
  dlg = nullptr;
  ASSERT_NE(Create(L"Confirm", L"One line", IDI_QUESTION), nullptr);
  const RECT oneLine = RectIn(dlg, kYesNoAllTextId);
  EXPECT_GT(text.bottom - text.top, oneLine.bottom - oneLine.top);
  ::DestroyWindow(first);
}

TEST_F(YesNoAllDialog, WithoutIconTheTextStartsAtTheMargin) {
  ASSERT_NE(Create(L"Confirm", L"Replace?", nullptr), nullptr);
  HWND icon = ::GetDlgItem(dlg, kYesNoAllIconId);
  EXPECT_FALSE(::GetWindowLongW(icon, GWL_STYLE) & WS_VISIBLE);
  // With no icon, the text starts nearer the left edge than one icon width.
  EXPECT_LT(RectIn(dlg, kYesNoAllTextId).left, ::GetSystemMetrics(SM_CXICON));
}

TEST_F(YesNoAllDialog, EachButtonEndsItWithItsId) {
  for (int id : {IDYES, IDNO, kYesNoAllAllId}) {
    SCOPED_TRACE(id);
    // state is shared by every dialog in the loop, so chosen is reset to keep an earlier button's
    // id from passing this check.
    state.chosen = 0;
    ASSERT_NE(Create(L"Confirm", L"Replace?", IDI_QUESTION), nullptr);
    ::SendDlgItemMessageW(dlg, id, BM_CLICK, 0, 0);
    EXPECT_EQ(state.chosen, id);
    ::DestroyWindow(dlg);
    dlg = nullptr;
  }
  // Escape and the close command come as IDCANCEL, which the prompt reads as No.
  ASSERT_NE(Create(L"Confirm", L"Replace?", IDI_QUESTION), nullptr);
  ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(state.chosen, IDCANCEL);
  EXPECT_EQ(AnswerOfButton(state.chosen, BoxButtons::YesNoAll), BoxAnswer::No);
}

}  // namespace
}  // namespace qz::win32
