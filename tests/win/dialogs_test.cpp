// The disk layer's dialogs on real windows: the options dialog's form and
// its steps, the font dialog's call, the progress window, and Cancel during
// a scan. Modal loops are driven from a thread timer that plays the user.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "disk/optdlg.h"
#include "disk/recovery.h"
#include "seams/win32/win_clock.h"
#include "disk/win32/win_clusdlg.h"
#include "seams/win32/win_codepage.h"
#include "disk/win32/win_forms.h"
#include "disk/win32/win_optdlg.h"
#include "disk/win32/win_platform.h"
#include "disk/win32/win_statusdlg.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/memory_registry.h"
#include "tests/sim/scripted_prompt.h"
#include "tests/win/window_probe.h"

namespace qz::win32 {
namespace {

using sim::MemoryRegistry;
using sim::ScriptedPrompt;

// ------------------------------------------------------------ helpers

struct ControlSearch {
  // The control id sought. found stays null until MatchControl meets a child with that id, and
  // FindControl reads it only after the enumeration is over.
  int id;
  HWND found;
};
// EnumChildWindows callback. TRUE keeps the walk going and FALSE stops it at the first match, so
// when two children share an id, the first one in enumeration order wins.
BOOL CALLBACK MatchControl(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<ControlSearch*>(lp);
  if (::GetDlgCtrlID(w) != s->id) return TRUE;
  s->found = w;
  return FALSE;
}
// EnumChildWindows walks every descendant of root, not only its direct children. That lets a
// control inside a group box or tab sheet be found by id from the form alone. The result is null
// when no descendant carries the id.
HWND FindControl(HWND root, int id) {
  ControlSearch s = {id, nullptr};
  ::EnumChildWindows(root, MatchControl, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// No control covers another of its container (the containers by id, 0 for
// the form). Rows 16 apart of boxes 17 high share one line of pixels, by
// their places; nothing more may be shared.
void ExpectNoneCovers(HWND f, std::initializer_list<int> parents) {
  // A container id of 0 means the form itself. Any other id is looked up among the form's
  // descendants.
  for (int parent : parents) {
    HWND p = parent ? FindControl(f, parent) : f;
    // Each unordered pair of siblings is compared once, because b always starts after a in the
    // sibling chain. A container with n children gives n(n-1)/2 checks.
    for (HWND a = ::GetWindow(p, GW_CHILD); a; a = ::GetWindow(a, GW_HWNDNEXT))
      for (HWND b = ::GetWindow(a, GW_HWNDNEXT); b; b = ::GetWindow(b, GW_HWNDNEXT)) {
        RECT ra = RectInParent(a), rb = RectInParent(b), both;
        // Overlaps that are 2 or more rows high fail, whatever their width. At 96 pixels per inch,
        // a check box at y 152 and 17 high ends at 169, and the next row starts at 168. They share
        // one row (168 to 169), so the check lets that pair pass.
        const bool covers = ::IntersectRect(&both, &ra, &rb) && both.bottom - both.top > 1;
        EXPECT_FALSE(covers) << ::GetDlgCtrlID(a) << " and " << ::GetDlgCtrlID(b) << " in "
                             << parent;
      }
  }
}

// BM_GETCHECK can answer checked, unchecked or indeterminate. Only BST_CHECKED counts as checked
// here.
bool Checked(HWND root, int id) {
  return ::SendMessageW(FindControl(root, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// BM_SETCHECK changes only the state shown. It sends no BN_CLICKED to the parent and does not turn
// off the other radio buttons of the group, so the form sees the change only when its values are
// read.
void SetChecked(HWND root, int id, bool on) {
  ::SendMessageW(FindControl(root, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
// BM_CLICK acts like a press: the parent gets BN_CLICKED and auto check and radio buttons change
// state. Tests use it wherever the form's own handlers must run.
void Click(HWND root, int id) { ::SendMessageW(FindControl(root, id), BM_CLICK, 0, 0); }

// Runs `user` once from the message loop that is running by then (a modal
// form's), as a user would act on the form that loop shows.
class UserAtTheForm {
 public:
  // The timer has no window, so Tick runs from whichever message loop first dispatches its
  // WM_TIMER on this thread. In these tests that is the modal loop of the Execute call that
  // follows the constructor. The 1 ms period only asks for the earliest possible tick.
  explicit UserAtTheForm(std::function<void(HWND form)> user, const wchar_t* caption = L"Options") {
    // user_ and caption_ are static, so only one UserAtTheForm can be pending at a time. Building
    // a second one replaces the first one's action and caption.
    user_ = std::move(user);
    caption_ = caption;
    timer_ = ::SetTimer(nullptr, 0, 1, &UserAtTheForm::Tick);
  }
  // Kills the timer in case Tick never ran, and drops any action still waiting, so it cannot run
  // during a later test.
  ~UserAtTheForm() {
    if (timer_) ::KillTimer(nullptr, timer_);
    user_ = nullptr;
  }
  // Counts ticks over all instances. Nothing here resets it.
  static int runs;

 private:
  // Tick kills its own timer first. It then runs once, even if the action starts a nested loop
  // that would dispatch more WM_TIMER messages.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    // The action is moved out and user_ is cleared before the call, so a re-entrant tick finds
    // nothing left to run.
    auto user = std::move(user_);
    user_ = nullptr;
    ++runs;
    // The form is found by the shared form class and the caption given to the constructor. If no
    // such window exists yet, the action is dropped, not retried.
    HWND form = ::FindWindowW(kFormClass, caption_);
    if (user && form) user(form);
  }
  static std::function<void(HWND)> user_;
  static const wchar_t* caption_;
  // The id SetTimer returned, or 0 when it failed; the destructor kills only a non-zero id.
  UINT_PTR timer_ = 0;
};
std::function<void(HWND)> UserAtTheForm::user_;
// Starts as the options form's caption, matching the constructor's default.
const wchar_t* UserAtTheForm::caption_ = L"Options";
int UserAtTheForm::runs = 0;

// ------------------------------------------------------------ places and fonts

TEST(FormLibrary, PlacesFontsAndColours) {
  // Scaling from 96 rounds to the nearest pixel, with halves going up: 17 at 144 is 25.5 and gives
  // 26, and 313 at 120 is 391.25 and gives 391. At 96 values pass through unchanged.
  EXPECT_EQ(ScaleFrom96(17, 96), 17);
  EXPECT_EQ(ScaleFrom96(17, 144), 26);    // 25.5
  EXPECT_EQ(ScaleFrom96(313, 120), 391);  // 391.25
  // A value with the 0x80000000 bit set picks a system colour by its low byte: 8 and 15 are
  // COLOR_WINDOWTEXT and COLOR_BTNFACE. Other values are read as RGB with red in the low byte, so
  // 0xFF is pure red.
  EXPECT_EQ(ColorRefOf(0x80000008u), ::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(ColorRefOf(0x8000000Fu), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorRefOf(0x000000FFu), RGB(255, 0, 0));

  TFont font;  // Tahoma, 8 points at 96
  LOGFONTW lf = LogFontOf(font, 96);
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut);
  // The height is scaled from the font's own pixels per inch to the target. -11 × 144 / 96 is
  // -16.5, which comes out as -17.
  EXPECT_EQ(LogFontOf(font, 144).lfHeight, -17);  // the same 8 points at 144
  font.PixelsPerInch = 120;
  font.Height = -16;  // 9.6 points
  // -16 at the font's 120 pixels per inch, taken to 96, is -16 × 96 / 120 = -12.8, which comes out
  // as -13.
  EXPECT_EQ(LogFontOf(font, 96).lfHeight, -13);

  // Back: the face and the height in the font's own pixels per inch; the
  // colour and the pixels per inch are those of the font it replaces.
  font.Color = 0x00FF00;
  wcscpy(lf.lfFaceName, L"Courier New");
  lf.lfHeight = -20;
  // FontOf converts the other way, into the font's 120 pixels per inch: -20 × 120 / 96 = -25.
  const TFont back = FontOf(lf, 96, font);
  EXPECT_EQ(back.Name, "Courier New");
  EXPECT_EQ(back.Height, -25);
  EXPECT_EQ(back.PixelsPerInch, 120);
  EXPECT_EQ(back.Color, 0x00FF00u);

  // A face name longer than LOGFONT holds is cut, not overrun.
  font.Name = std::string(40, 'A');
  // LF_FACESIZE is 32 counting the terminator, so only 31 of the 40 A's fit in lfFaceName.
  lf = LogFontOf(font, 96);
  EXPECT_EQ(std::wstring(lf.lfFaceName), std::wstring(LF_FACESIZE - 1, L'A'));
}

// ------------------------------------------------------------ the options form

class OptionsFormTest : public ::testing::Test {
 protected:
  TOptions options;
  MemoryRegistry registry;
  ScriptedPrompt prompt;
  // The dialog is built from the three members above it. They are declared first and so are
  // constructed first, so this order of declarations must stay.
  TOptionsDialog dialog{options, registry, prompt};
};

TEST_F(OptionsFormTest, ComponentsStandWhereTheyBelong) {
  // The form is made with no owner. Its window exists as soon as the constructor returns, with no
  // Execute needed.
  WinOptionsForm form(dialog, nullptr);
  HWND f = form.Window();
  ASSERT_NE(f, nullptr);

  // The form: "Options", client 389 x 250, dialog border, centred.
  EXPECT_EQ(ClassOf(f), kFormClass);
  EXPECT_EQ(TextOf(f), L"Options");
  RECT client, window;
  ::GetClientRect(f, &client);
  EXPECT_EQ(client.right, Px(389));
  EXPECT_EQ(client.bottom, Px(250));
  const LONG style = ::GetWindowLongW(f, GWL_STYLE);
  const LONG exStyle = ::GetWindowLongW(f, GWL_EXSTYLE);
  // The masks leave all other bits free. The form must have the popup, caption and system menu
  // bits, and must lack a sizing frame and the minimize and maximize boxes.
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
  ::GetWindowRect(f, &window);
  // The centre is checked to within one pixel on each axis, since halving an odd size drops a
  // pixel.
  EXPECT_NEAR((window.left + window.right) / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((window.top + window.bottom) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  // Every component: its container, class, text, style, place and size (0:
  // fitted to its text, so only the place is fixed).
  struct Row {
    int id, parent;
    const wchar_t* cls;
    const wchar_t* text;
    LONG style;  // bits that must be set
    // A w of 0 marks a component fitted to its text. For such a row only x and y are compared, and
    // h is ignored.
    int x, y, w, h;
  };
  const Row rows[] = {
      {kOKBtn, 0, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 300, 16, 75, 25},
      {kCancelBtn, 0, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 300, 46, 75, 25},
      {kButtonSave, 0, L"Button", L"&Save", BS_PUSHBUTTON | WS_TABSTOP, 300, 106, 75, 25},
      {kPageControl1, 0, WC_TABCONTROLW, L"", WS_TABSTOP, 8, 8, 273, 233},
      {kGroupBox1, kTabSheet2, kGroupBoxClass, L"File list", 0, 4, 8, 257, 185},
      {kLabel1, kGroupBox1, L"Static", L"Font:", 0, 8, 24, 0, 0},
      {kLabel2, kGroupBox1, L"Static", L"Sample:", 0, 8, 80, 0, 0},
      {kEditFont, kGroupBox1, L"Edit", L"Tahoma", ES_READONLY, 48, 20, 121, 21},
      {kButtonSelectFont, kGroupBox1, L"Button", L"S&elect...", WS_TABSTOP, 180, 20, 61, 25},
      {kPanelSample, kGroupBox1, kPanelClass, L"AaBbYyZz", 0, 8, 96, 237, 77},
      {kGroupBox3, kTabSheet3, kGroupBoxClass, L"Deleted character", 0, 4, 8, 249, 85},
      {kRadioButtonCharAnsi, kGroupBox3, L"Button", L"1 Byte (Ansi):",
       BS_AUTORADIOBUTTON | WS_GROUP, 8, 24, 0, 0},
      {kEditDeletedCharAnsi, kGroupBox3, L"Edit", L"", WS_TABSTOP, 120, 20, 77, 21},
      {kRadioButtonCharMultibyte, kGroupBox3, L"Button", L"2 Byte (multi-byte):",
       BS_AUTORADIOBUTTON, 8, 44, 0, 0},
      {kEditDeletedCharMultibyte, kGroupBox3, L"Edit", L"", WS_TABSTOP, 120, 40, 77, 21},
      {kGroupBox2, kTabSheet3, kGroupBoxClass, L"Lost files", 0, 4, 104, 249, 85},
      {kCheckBoxFindLostFiles, kGroupBox2, L"Button", L"Find lost files",
       BS_AUTOCHECKBOX | WS_TABSTOP, 8, 20, 0, 0},
      {kLabel4, kGroupBox2, L"Static", L"(files not referenced from a directory)", 0, 92, 20, 149,
       25},
      {kLabel3, kGroupBox2, L"Static", L"Default file size:", 0, 8, 60, 0, 0},
      {kEditLostDefaultSize, kGroupBox2, L"Edit", L"", WS_TABSTOP, 100, 56, 121, 21},
      {kGroupBoxPhysical9X, kTabSheet1, kGroupBoxClass, L"Physical drives (Win9x)", 0, 4, 8, 249,
       61},
      {kCheckBoxUserINT13, kGroupBoxPhysical9X, L"Button", L"Use BIOS services (INT13)",
       BS_AUTOCHECKBOX, 8, 20, 0, 0},
      {kCheckBoxUserINT13EXT, kGroupBoxPhysical9X, L"Button",
       L"Use BIOS services (INT13 Extensions)", BS_AUTOCHECKBOX, 8, 36, 0, 0},
      {kGroupBoxLogical9X, kTabSheet1, kGroupBoxClass, L"Logical drives (Win9x)", 0, 4, 84, 249,
       49},
      {kCheckBoxUserINT25, kGroupBoxLogical9X, L"Button",
       L"Use Windows 'absolute read' services (INT25) ", BS_AUTOCHECKBOX, 8, 20, 0, 0},
      {kCheckBoxEnableCache, kTabSheet1, L"Button", L"Enable read-ahead caching", BS_AUTOCHECKBOX,
       8, 152, 0, 0},
      {kCheckBoxEnableWinErrorMsg, kTabSheet1, L"Button", L"Enable Windows serious error messages",
       BS_AUTOCHECKBOX, 8, 168, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "component " << r.id);
    HWND c = FindControl(f, r.id);
    ASSERT_NE(c, nullptr);
    // A parent id of 0 means the component sits directly on the form.
    EXPECT_EQ(::GetParent(c), r.parent ? FindControl(f, r.parent) : f);
    EXPECT_EQ(ClassOf(c), r.cls);
    EXPECT_EQ(TextOf(c), r.text);
    const LONG s = ::GetWindowLongW(c, GWL_STYLE);
    // The low four bits of a button or static style hold its type. This line and the next only ask
    // that the bits r.style names be present in the control's style, so a row with style 0 puts no
    // demand on it.
    EXPECT_EQ(s & 0xF & r.style, r.style & 0xF);  // the button or static type
    EXPECT_EQ(s & ~0xF & r.style, r.style & ~0xF);
    const RECT rc = RectInParent(c);
    EXPECT_EQ(rc.left, Px(r.x));
    EXPECT_EQ(rc.top, Px(r.y));
    if (r.w) {
      EXPECT_EQ(rc.right - rc.left, Px(r.w));
      EXPECT_EQ(rc.bottom - rc.top, Px(r.h));
    } else {
      // A fitted component is only required to have some width and to end inside its container's
      // client area.
      RECT room;
      ::GetClientRect(::GetParent(c), &room);
      EXPECT_GT(rc.right - rc.left, 0);
      EXPECT_LE(rc.right, room.right);  // within its container
    }
  }
  // No component covers another of its container (the pages of the page
  // control share their place, as pages do).
  ExpectNoneCovers(f, {0, int{kGroupBox1}, int{kGroupBox2}, int{kGroupBox3}, int{kTabSheet1},
                       int{kGroupBoxPhysical9X}, int{kGroupBoxLogical9X}});
  // Check and radio buttons are 17 high; Label4 wraps its two lines.
  EXPECT_EQ(RectInParent(FindControl(f, kCheckBoxEnableCache)).bottom -
                RectInParent(FindControl(f, kCheckBoxEnableCache)).top,
            Px(17));
  // SS_TYPEMASK isolates the static type. Label4 uses SS_LEFT, which wraps text, while Label1 uses
  // SS_LEFTNOWORDWRAP, which keeps it on one line.
  EXPECT_EQ(::GetWindowLongW(FindControl(f, kLabel4), GWL_STYLE) & SS_TYPEMASK, SS_LEFT);
  EXPECT_EQ(::GetWindowLongW(FindControl(f, kLabel1), GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
  // EM_GETLIMITTEXT returns the edit's limit in characters: one for the Ansi deleted character,
  // two for the multi-byte one.
  EXPECT_EQ(::SendMessageW(FindControl(f, kEditDeletedCharAnsi), EM_GETLIMITTEXT, 0, 0), 1);
  EXPECT_EQ(::SendMessageW(FindControl(f, kEditDeletedCharMultibyte), EM_GETLIMITTEXT, 0, 0), 2);
  // DM_GETDEFID puts the default button's id in the low word and DC_HASDEFID in the high word, so
  // LOWORD is needed before comparing with IDOK.
  EXPECT_EQ(LOWORD(::SendMessageW(f, DM_GETDEFID, 0, 0)), IDOK);

  // Three pages in order, on the page control's display area, opening on
  // "Display".
  HWND tabs = FindControl(f, kPageControl1);
  ASSERT_EQ(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
  RECT display;
  ::GetClientRect(tabs, &display);
  ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  const struct {
    int id;
    const wchar_t* caption;
  } pages[] = {{kTabSheet2, L"Display"}, {kTabSheet3, L"Files"}, {kTabSheet1, L"Drive access"}};
  for (int i = 0; i < 3; ++i) {
    wchar_t caption[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = 64;
    ::SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, pages[i].caption);
    HWND sheet = FindControl(f, pages[i].id);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(::GetParent(sheet), tabs);
    EXPECT_EQ(ClassOf(sheet), kTabSheetClass);
    EXPECT_EQ(TextOf(sheet), pages[i].caption);
    const RECT rc = RectInParent(sheet);
    EXPECT_EQ(rc.left, display.left);
    EXPECT_EQ(rc.top, display.top);
    EXPECT_EQ(rc.right, display.right);
    EXPECT_EQ(rc.bottom, display.bottom);
    // At the start, only the first page, Display, is visible.
    EXPECT_EQ((::GetWindowLongW(sheet, GWL_STYLE) & WS_VISIBLE) != 0, i == 0) << i;
  }
  EXPECT_EQ(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);

  // A click on a tab shows its page, and only that one.
  ::SendMessageW(tabs, TCM_SETCURSEL, 2, 0);
  // TCM_SETCURSEL raises no TCN_SELCHANGE by itself. The notice a user's click would produce is
  // therefore built here and sent to the form with the page control's id.
  NMHDR change = {tabs, static_cast<UINT_PTR>(kPageControl1), static_cast<UINT>(TCN_SELCHANGE)};
  ::SendMessageW(f, WM_NOTIFY, kPageControl1, reinterpret_cast<LPARAM>(&change));
  // Index 2 is kTabSheet1 (Drive access), so the Display sheet must now be hidden and Drive access
  // shown.
  EXPECT_FALSE(::GetWindowLongW(FindControl(f, kTabSheet2), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(::GetWindowLongW(FindControl(f, kTabSheet1), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(OptionsFormTest, ValuesGoInAndComeOut) {
  WinOptionsForm form(dialog, nullptr);
  HWND f = form.Window();
  ASSERT_NE(f, nullptr);

  OptionsDialogValues v;
  v.CheckBoxUserINT13 = true;
  v.CheckBoxUserINT13EXT = false;
  v.CheckBoxUserINT25 = true;
  v.CheckBoxEnableWinErrorMsg = false;
  v.CheckBoxEnableCache = true;
  v.PanelSampleFont.Name = "Courier New";
  v.PanelSampleFont.Height = -16;
  v.PanelSampleFont.Color = 0x0000FF;
  v.EditLostDefaultSize = "4096";
  v.EditDeletedCharAnsi = "#";
  v.EditDeletedCharMultibyte = "\xD8\xAE";  // a Persian letter, UTF-8
  v.RadioButtonCharMultibyte = true;
  v.CheckBoxFindLostFiles = false;
  // SetValues writes every field of v into its control, the sample panel's font included.
  form.SetValues(v);

  EXPECT_TRUE(Checked(f, kCheckBoxUserINT13));
  EXPECT_FALSE(Checked(f, kCheckBoxUserINT13EXT));
  EXPECT_TRUE(Checked(f, kCheckBoxUserINT25));
  EXPECT_FALSE(Checked(f, kCheckBoxEnableWinErrorMsg));
  EXPECT_TRUE(Checked(f, kCheckBoxEnableCache));
  EXPECT_TRUE(Checked(f, kRadioButtonCharMultibyte));
  EXPECT_FALSE(Checked(f, kRadioButtonCharAnsi));
  EXPECT_FALSE(Checked(f, kCheckBoxFindLostFiles));
  EXPECT_EQ(TextOf(FindControl(f, kEditFont)), L"Courier New");
  EXPECT_EQ(TextOf(FindControl(f, kEditLostDefaultSize)), L"4096");
  EXPECT_EQ(TextOf(FindControl(f, kEditDeletedCharMultibyte)), L"\x062E");
  // The sample shows the font itself.
  HFONT sample =
      reinterpret_cast<HFONT>(::SendMessageW(FindControl(f, kPanelSample), WM_GETFONT, 0, 0));
  LOGFONTW lf = {};
  ASSERT_NE(::GetObjectW(sample, sizeof lf, &lf), 0);
  EXPECT_STREQ(lf.lfFaceName, L"Courier New");
  // The sample's HFONT carries the height -16 scaled from 96 to the screen's pixels per inch.
  EXPECT_EQ(lf.lfHeight, ::MulDiv(-16, ScreenPixelsPerInch(), 96));

  // Reading the controls back gives exactly what was set, so SetValues followed by Values returns
  // every field unchanged.
  EXPECT_EQ(form.Values(), v);

  // What the user changes comes back.
  Click(f, kRadioButtonCharAnsi);  // the other radio button goes off
  Click(f, kCheckBoxFindLostFiles);
  ::SetWindowTextW(FindControl(f, kEditLostDefaultSize), L"  $1F");
  const OptionsDialogValues changed = form.Values();
  EXPECT_FALSE(changed.RadioButtonCharMultibyte);
  EXPECT_FALSE(Checked(f, kRadioButtonCharMultibyte));
  EXPECT_TRUE(changed.CheckBoxFindLostFiles);
  EXPECT_EQ(changed.EditLostDefaultSize, "  $1F");
}

// ------------------------------------------------------------ Execute

class OptionsExecuteTest : public ::testing::Test {
 protected:
  // Builds the services from the fixture's forms, registry and prompt plus the given platform.
  // That way the same options run against the real platform and a fake one.
  bool Execute(DiskPlatform& platform) {
    OptionsDialogServices services{forms, platform, registry, prompt};
    return options.Execute(services);
  }

  TOptions options;
  // Forms made with no owner window.
  WinOptionsForms forms{nullptr};
  WinDiskPlatform system;  // Wine is of the NT family
  MemoryRegistry registry;
  ScriptedPrompt prompt;
};

TEST_F(OptionsExecuteTest, OkHandsTheValuesBack) {
  // The action runs inside Execute's modal loop. Clicking OK ends that loop, so Execute returns
  // only afterwards.
  UserAtTheForm user([](HWND f) {
    EXPECT_TRUE(::IsWindowVisible(f));
    SetChecked(f, kCheckBoxEnableCache, false);
    ::SetWindowTextW(FindControl(f, kEditLostDefaultSize), L"$20");
    ::SetWindowTextW(FindControl(f, kEditDeletedCharAnsi), L"~");
    Click(f, kOKBtn);
  });
  // OK returns true, and options now holds the edits: the cache off, "$20" read as hex 32, and "~"
  // as the Ansi character. Every other field keeps its default.
  EXPECT_TRUE(Execute(system));
  TOptions expected;
  expected.EnableCache = false;
  expected.LostDefaultSize = 32;
  expected.DeletedCharAnsi = "~";
  EXPECT_EQ(options, expected);
  EXPECT_EQ(::FindWindowW(kFormClass, L"Options"), nullptr);  // freed
}

TEST_F(OptionsExecuteTest, EnterEscapeAndTheCloseBox) {
  const struct {
    UINT msg;
    WPARAM key;
    bool ok;
  } cases[] = {{WM_KEYDOWN, VK_RETURN, true}, {WM_KEYDOWN, VK_ESCAPE, false}, {WM_CLOSE, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.msg << " " << c.key);
    options = TOptions();
    // The keys are posted to an edit box, not to the form, so Enter and Escape must work while a
    // child has them. The close box arrives as a WM_CLOSE to the form.
    UserAtTheForm user([&c](HWND f) {
      SetChecked(f, kCheckBoxEnableCache, false);
      if (c.msg == WM_KEYDOWN)  // typed into an edit box
        ::PostMessageW(FindControl(f, kEditLostDefaultSize), WM_KEYDOWN, c.key, 0);
      else
        ::PostMessageW(f, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Execute(system), c.ok);
    // EnableCache is true in a fresh TOptions. Only OK takes the unchecked box, so it ends as the
    // opposite of ok.
    EXPECT_EQ(options.EnableCache, !c.ok);
  }
}

TEST_F(OptionsExecuteTest, SaveAnsweredYesThenCancelKeepsTheSavedValues) {
  // The scripted prompt answers Yes to the save warning, which is the only prompt this test
  // expects.
  prompt.Script({BoxAnswer::Yes});
  UserAtTheForm user([this](HWND f) {
    SetChecked(f, kCheckBoxFindLostFiles, false);
    ::SetWindowTextW(FindControl(f, kEditLostDefaultSize), L"-1");
    Click(f, kButtonSave);
    EXPECT_TRUE(::IsWindowVisible(f));  // the dialog stays open
    EXPECT_EQ(prompt.shown.size(), 1u);
    SetChecked(f, kCheckBoxEnableCache, false);  // not saved, then cancelled
    Click(f, kCancelBtn);
  });
  // Cancel returns false, yet the options keep what Save stored. The later change to the cache box
  // is lost.
  EXPECT_FALSE(Execute(system));
  TOptions saved;
  saved.FindLostFiles = false;
  saved.LostDefaultSize = 4294967295u;
  EXPECT_EQ(options, saved);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].icon, BoxIcon::Warning);
  EXPECT_EQ(prompt.shown[0].buttons, BoxButtons::YesNo);
  EXPECT_EQ(prompt.shown[0].text, kSaveWarningText);
  const std::string path = "SOFTWARE\\K_Tesmel\\QZ_Device\\QZTALLIX";
  // Save writes 15 values under the current user's key. FindLostFiles at 0 shows the edit was
  // saved, and EnableCache at 1 shows the later change was not.
  EXPECT_EQ(registry.ValueCount(RegRoot::CurrentUser, path), 15u);
  EXPECT_EQ(*registry.Get(RegRoot::CurrentUser, path, "FindLostFiles"), MemoryRegistry::Value(0u));
  EXPECT_EQ(*registry.Get(RegRoot::CurrentUser, path, "EnableCache"), MemoryRegistry::Value(1u));
}

TEST_F(OptionsExecuteTest, OnNtBothWin9xGroupsAreDisabledAndShowTheValues) {
  options.UseINT13 = false;
  options.UseINT13EXT = true;
  options.UseINT25 = false;
  struct Seen {
    // Each default is the opposite of what the NT run should see, so a look that never ran fails
    // the checks below.
    bool physical = true, logical = true, int13 = true, int13ext = false, int25 = true;
    bool cacheGroupEnabled = false;
  };
  auto look = [](Seen& seen) {
    // The returned action keeps a reference to seen, so each Seen must outlive the Execute call
    // that runs it.
    return [&seen](HWND f) {
      seen.physical = ::IsWindowEnabled(FindControl(f, kGroupBoxPhysical9X));
      seen.logical = ::IsWindowEnabled(FindControl(f, kGroupBoxLogical9X));
      seen.int13 = Checked(f, kCheckBoxUserINT13);
      seen.int13ext = Checked(f, kCheckBoxUserINT13EXT);
      seen.int25 = Checked(f, kCheckBoxUserINT25);
      seen.cacheGroupEnabled = ::IsWindowEnabled(FindControl(f, kCheckBoxEnableCache));
      Click(f, kCancelBtn);
    };
  };
  Seen nt;
  {
    // Each UserAtTheForm lives in its own block, so its timer and its static action are gone
    // before the next one is set up.
    UserAtTheForm user(look(nt));
    EXPECT_FALSE(Execute(system));
  }
  EXPECT_FALSE(nt.physical);
  EXPECT_FALSE(nt.logical);
  EXPECT_FALSE(nt.int13);
  EXPECT_TRUE(nt.int13ext);
  EXPECT_FALSE(nt.int25);
  EXPECT_TRUE(nt.cacheGroupEnabled);  // the rest of the page stays usable

  // A fake platform that reports the 9x family, version 4, makes the same form enable both Win9x
  // groups.
  sim::FakeDiskPlatform win9x;
  win9x.version.PlatformId = winval::kPlatformWin32Windows;
  win9x.version.MajorVersion = 4;
  Seen w9x;
  {
    UserAtTheForm user(look(w9x));
    EXPECT_FALSE(Execute(win9x));
  }
  EXPECT_TRUE(w9x.physical);
  EXPECT_TRUE(w9x.logical);
}

TEST_F(OptionsExecuteTest, TheOwnerIsDisabledWhileTheDialogRuns) {
  // An invisible Static popup is the owner here, so its enabled state can be watched.
  HWND owner = ::CreateWindowExW(0, L"Static", L"main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  WinOptionsForms owned(owner);
  bool enabledDuring = true;
  HWND ownerSeen = nullptr;
  UserAtTheForm user([&](HWND f) {
    // Read inside the modal loop: while the form shows, the owner must be disabled and must be the
    // form's owner window.
    enabledDuring = ::IsWindowEnabled(owner);
    ownerSeen = ::GetWindow(f, GW_OWNER);
    Click(f, kCancelBtn);
  });
  OptionsDialogServices services{owned, system, registry, prompt};
  EXPECT_FALSE(options.Execute(services));
  EXPECT_FALSE(enabledDuring);
  EXPECT_EQ(ownerSeen, owner);
  // Once Execute has returned, the owner is enabled again.
  EXPECT_TRUE(::IsWindowEnabled(owner));
  ::DestroyWindow(owner);
}

// ------------------------------------------------------------ the font dialog

TEST_F(OptionsFormTest, SelectFontAsksForSizesEightToFourteenWithoutEffects) {
  CHOOSEFONTW seen = {};
  LOGFONTW offered = {};
  int calls = 0;
  BOOL answer = TRUE;
  // The third argument takes the place of the font dialog. It records the CHOOSEFONTW it receives,
  // writes a choice into its LOGFONT as a user would, and returns answer as the dialog's result.
  WinOptionsForm form(dialog, nullptr, [&](CHOOSEFONTW& cf) {
    ++calls;
    seen = cf;
    offered = *cf.lpLogFont;
    wcscpy(cf.lpLogFont->lfFaceName, L"Courier New");
    cf.lpLogFont->lfHeight = -16;
    cf.lpLogFont->lfWeight = FW_BOLD;
    cf.rgbColors = RGB(0, 255, 0);
    return answer;
  });
  ASSERT_NE(form.Window(), nullptr);
  // ButtonSelectFontClick acts on the form set here. It is cleared at the end so the dialog keeps
  // no pointer to a form that is about to be destroyed.
  dialog.SetForm(&form);
  OptionsDialogValues v = FillDialogValues(options);
  v.PanelSampleFont.Color = 0x0000FF;
  form.SetValues(v);

  dialog.ButtonSelectFontClick();
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(seen.hwndOwner, form.Window());
  // CF_LIMITSIZE makes nSizeMin and nSizeMax take effect. With CF_EFFECTS absent, the dialog
  // offers no colour, underline or strikeout choices.
  EXPECT_EQ(seen.Flags & CF_LIMITSIZE, static_cast<DWORD>(CF_LIMITSIZE));
  EXPECT_EQ(seen.Flags & (CF_EFFECTS | CF_APPLY | CF_SHOWHELP | CF_ENABLEHOOK), 0u);
  EXPECT_EQ(seen.Flags & CF_INITTOLOGFONTSTRUCT, static_cast<DWORD>(CF_INITTOLOGFONTSTRUCT));
  EXPECT_EQ(seen.Flags & CF_SCREENFONTS, static_cast<DWORD>(CF_SCREENFONTS));
  EXPECT_EQ(seen.nSizeMin, 8);
  EXPECT_EQ(seen.nSizeMax, 14);
  EXPECT_STREQ(offered.lfFaceName, L"Tahoma");  // PanelSample's font
  // The sample's -11 at 96 pixels per inch, scaled to the screen, is what the dialog is offered.
  EXPECT_EQ(offered.lfHeight, ::MulDiv(-11, ScreenPixelsPerInch(), 96));

  // The choice: EditFont and PanelSample take it; the colour stays.
  EXPECT_EQ(TextOf(form.Control(kEditFont)), L"Courier New");
  const TFont chosen = form.Values().PanelSampleFont;
  EXPECT_EQ(chosen.Name, "Courier New");
  // The chosen -16 is in screen pixels and is turned back to 96 pixels per inch. The green the
  // dialog wrote is dropped, so the colour stays 0x0000FF.
  EXPECT_EQ(chosen.Height, ::MulDiv(-16, 96, ScreenPixelsPerInch()));
  EXPECT_EQ(chosen.Color, 0x0000FFu);

  // Cancelled: nothing changes.
  answer = FALSE;
  // SetValues first restores the starting font, so the cancelled call must leave Tahoma in place.
  form.SetValues(v);
  dialog.ButtonSelectFontClick();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(TextOf(form.Control(kEditFont)), L"Tahoma");
  EXPECT_EQ(form.Values().PanelSampleFont, v.PanelSampleFont);
  dialog.SetForm(nullptr);
}

// ------------------------------------------------------------ the progress window

class ProgressWindowTest : public ::testing::Test {
 protected:
  WinTickClock clock;
  WinCodePage codepage;
  // The recovery context takes the clock and code page by reference. Both are declared above it so
  // they are built first.
  RecoveryContext ctx{clock, codepage};
};

TEST_F(ProgressWindowTest, ComponentsStandWhereTheyBelong) {
  // Constructing the window builds its controls, but the window stays hidden until the dialog's
  // Show.
  WinStatusWindow window(ctx.StatusDialog, nullptr);
  HWND f = window.Window();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ClassOf(f), kFormClass);
  // The caption is empty until a status is set; SetStatus fills it in the next test.
  EXPECT_EQ(TextOf(f), L"");  // no caption of its own
  EXPECT_FALSE(::IsWindowVisible(f));
  RECT client, window_;
  ::GetClientRect(f, &client);
  EXPECT_EQ(client.right, Px(313));
  EXPECT_EQ(client.bottom, Px(229));
  EXPECT_TRUE(::GetWindowLongW(f, GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(::GetWindowLongW(f, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  ::GetWindowRect(f, &window_);
  EXPECT_NEAR((window_.left + window_.right) / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1);

  struct Row {
    int id;
    const wchar_t* cls;
    const wchar_t* text;
    LONG type;  // static or button type
    int x, y, w, h;
  };
  const Row rows[] = {
      {kStatusBevel1, L"Static", L"", SS_ETCHEDFRAME, 8, 8, 297, 173},
      {kStatusLabel1, L"Static", L"", SS_LEFT, 24, 24, 265, 33},
      {kStatusLabel1 + 1, L"Static", L"", SS_LEFTNOWORDWRAP, 24, 64, 265, 13},
      {kStatusLabel1 + 2, L"Static", L"", SS_LEFTNOWORDWRAP, 24, 88, 265, 13},
      {kStatusLabel1 + 3, L"Static", L"", SS_LEFTNOWORDWRAP, 24, 112, 265, 13},
      {kStatusProgressBar1, PROGRESS_CLASSW, L"", 0, 24, 136, 265, 18},
      {kStatusLabel1 + 4, L"Static", L"", SS_LEFTNOWORDWRAP, 24, 160, 265, 13},
      {kStatusCancelBtn, L"Button", L"Cancel", BS_PUSHBUTTON, 111, 196, 75, 25},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "component " << r.id);
    HWND c = window.Control(r.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(::GetParent(c), f);
    EXPECT_EQ(ClassOf(c), r.cls);
    EXPECT_EQ(TextOf(c), r.text);
    if (r.cls != std::wstring(PROGRESS_CLASSW)) {
      // 0x1F is the static type mask, which SS_ETCHEDFRAME (0x12) needs all five bits of; button
      // types fit within it too. The progress bar has no such type, so it is skipped.
      EXPECT_EQ(::GetWindowLongW(c, GWL_STYLE) & 0x1F, r.type);
    }
    const RECT rc = RectInParent(c);
    EXPECT_EQ(rc.left, Px(r.x));
    EXPECT_EQ(rc.top, Px(r.y));
    EXPECT_EQ(rc.right - rc.left, Px(r.w));
    EXPECT_EQ(rc.bottom - rc.top, Px(r.h));
  }
  PBRANGE range = {};
  ::SendMessageW(window.Control(kStatusProgressBar1), PBM_GETRANGE, FALSE,
                 reinterpret_cast<LPARAM>(&range));
  // The bar always runs from 0 to 100. The dialog's own ProgressMax is scaled into that range, as
  // ProgressStepIt shows below.
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 100);
  // The 8-point dialog font.
  LOGFONTW lf = {};
  HFONT font =
      reinterpret_cast<HFONT>(::SendMessageW(window.Control(kStatusLabel1), WM_GETFONT, 0, 0));
  ASSERT_NE(::GetObjectW(font, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, Px(-11));
}

TEST_F(ProgressWindowTest, ShowsWhatTheDialogHolds) {
  TStatusDialog& dlg = ctx.StatusDialog;
  // With both trailing flags false the bar stays hidden; the SetStatus call below with both true
  // shows it.
  dlg.SetStatus("Scanning drives", "Checking BIOS drive 128", "Please wait...", "", "", false,
                false);
  WinStatusWindow window(dlg, nullptr);  // a window made later is given the texts
  EXPECT_EQ(TextOf(window.Window()), L"Scanning drives");
  EXPECT_EQ(TextOf(window.Control(kStatusLabel1)), L"Checking BIOS drive 128");
  EXPECT_EQ(TextOf(window.Control(kStatusLabel1 + 1)), L"Please wait...");
  EXPECT_FALSE(::GetWindowLongW(window.Control(kStatusProgressBar1), GWL_STYLE) & WS_VISIBLE);

  dlg.SetStatus("Find lost data - Please wait...", "", "", "", "", true, true);
  dlg.ProgressMax = 200;
  dlg.ProgressStep = 30;
  dlg.ProgressUpdateInterval = 500;
  EXPECT_TRUE(::GetWindowLongW(window.Control(kStatusProgressBar1), GWL_STYLE) & WS_VISIBLE);
  dlg.ProgressStepIt();
  // One step of 30 out of 200 puts the 0 to 100 bar at 30 × 100 / 200 = 15.
  EXPECT_EQ(::SendMessageW(window.Control(kStatusProgressBar1), PBM_GETPOS, 0, 0), 15);
  // Empty strings are written as well, so the main label is cleared. The caption set by SetStatus
  // is not one of these texts and stays.
  dlg.UpdateStatus("", "", "", "Lost files found: 3", "");
  EXPECT_EQ(TextOf(window.Control(kStatusLabel1 + 2)), L"Lost files found: 3");
  EXPECT_EQ(TextOf(window.Control(kStatusLabel1)), L"");
  EXPECT_EQ(TextOf(window.Window()), L"Find lost data - Please wait...");
}

// A window that counts the commands posted to it (the program's main window).
struct MainWindow {
  // Counts WM_APP, the message the test posts as a command for the program. Every message still
  // goes on to DefWindowProcW.
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) ++commands;
    return ::DefWindowProcW(h, m, w, l);
  }
  MainWindow() {
    // The static initializer registers the class once per process. Its result is kept only so the
    // registration runs.
    static const ATOM cls = [] {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = L"QzTestMainWindow";
      return ::RegisterClassW(&wc);
    }();
    (void)cls;
    // commands is static and reset by each new window, so only one MainWindow should exist at a
    // time.
    commands = 0;
    hwnd = ::CreateWindowExW(0, L"QzTestMainWindow", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                             0, 200, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  ~MainWindow() { ::DestroyWindow(hwnd); }
  HWND hwnd;
  static int commands;
};
int MainWindow::commands = 0;

TEST_F(ProgressWindowTest, TheOwnerTakesNoInputWhileTheWindowShows) {
  MainWindow main;
  ASSERT_NE(main.hwnd, nullptr);
  WinStatusWindow window(ctx.StatusDialog, main.hwnd);
  EXPECT_EQ(::GetWindow(window.Window(), GW_OWNER), main.hwnd);
  ctx.StatusDialog.Show();
  EXPECT_TRUE(::IsWindowVisible(window.Window()));
  // Show disables the owner and Hide enables it again.
  EXPECT_FALSE(::IsWindowEnabled(main.hwnd));
  ctx.StatusDialog.Hide();
  EXPECT_FALSE(::IsWindowVisible(window.Window()));
  EXPECT_TRUE(::IsWindowEnabled(main.hwnd));
  // Destroyed while showing: the owner comes back too.
  {
    WinStatusWindow second(ctx.StatusDialog, main.hwnd);
    ctx.StatusDialog.Show();
    EXPECT_FALSE(::IsWindowEnabled(main.hwnd));
  }
  EXPECT_TRUE(::IsWindowEnabled(main.hwnd));
}

TEST_F(ProgressWindowTest, APostedCancelClickEndsALoopThatOnlySteps) {
  MainWindow main;
  WinStatusWindow window(ctx.StatusDialog, main.hwnd);
  TStatusDialog& dlg = ctx.StatusDialog;
  dlg.SetStatus("Find logical drives - Please wait...", "", "", "", "", true, true);
  // A maximum of 0xFFFFFFFF with steps of 1 keeps the bar from filling, so only a cancel can end
  // the loop.
  dlg.ProgressMax = 0xFFFFFFFF;
  dlg.ProgressStep = 1;
  dlg.ProgressUpdateInterval = 500;
  dlg.Show();
  ASSERT_FALSE(dlg.UserCancel);

  // A command for the main window waits; the click on Cancel is taken.
  ::PostMessageW(main.hwnd, WM_APP, 0, 0);
  ::PostMessageW(window.Control(kStatusCancelBtn), BM_CLICK, 0, 0);
  const DWORD start = ::GetTickCount();
  uint64_t steps = 0;
  while (!dlg.UserCancel && ::GetTickCount() - start < 20000) {  // a bound, not a timing
    // ProgressStepIt is where the window's input is handled during the scan. The click on Cancel
    // is taken there, while the WM_APP for the main window stays queued.
    dlg.ProgressStepIt();
    ++steps;
  }
  EXPECT_TRUE(dlg.UserCancel);
  EXPECT_GT(steps, 0u);
  EXPECT_EQ(MainWindow::commands, 0);  // nothing else ran inside the scan
  dlg.Hide();

  // With the scan over, emptying the queue dispatches the waiting command exactly once.
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  EXPECT_EQ(MainWindow::commands, 1);  // after the scan it runs

  // Escape and the close box cancel as well.
  for (UINT m : {WM_KEYDOWN, WM_CLOSE}) {
    dlg.Show();
    EXPECT_FALSE(dlg.UserCancel);
    // Escape goes to the Cancel button and the close box is a WM_CLOSE to the window. Each must
    // set UserCancel while the loop steps.
    if (m == WM_KEYDOWN)
      ::PostMessageW(window.Control(kStatusCancelBtn), WM_KEYDOWN, VK_ESCAPE, 0);
    else
      ::PostMessageW(window.Window(), WM_CLOSE, 0, 0);
    const DWORD t0 = ::GetTickCount();
    while (!dlg.UserCancel && ::GetTickCount() - t0 < 20000) dlg.ProgressStepIt();
    EXPECT_TRUE(dlg.UserCancel) << m;
    dlg.Hide();
  }
}

// ------------------------------------------------------------ the cluster dialog

class ClusterFormTest : public ::testing::Test {
 protected:
  ClusterFormTest() {
    // 1001 clusters from 2 to 1002, each 4096 bytes. Over 50 track steps, one step is (1002 − 2) /
    // 50 = 20 clusters.
    dialog.ClusCount = 1001;
    dialog.StartClus = 2;
    dialog.EndClus = 1002;
    dialog.BytePerClus = 4096;
  }
  TClusterDialog dialog;
};

// TBM_GETPOS gives the thumb's place in the bar's range, 0 to kTrackMax.
int TrackPos(HWND bar) { return static_cast<int>(::SendMessageW(bar, TBM_GETPOS, 0, 0)); }

// Moves a track bar as a drag does: its place, then the notice to its parent.
void MoveTrackBar(HWND bar, int pos) {
  ::SendMessageW(bar, TBM_SETPOS, TRUE, pos);
  ::SendMessageW(::GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos),
                 reinterpret_cast<LPARAM>(bar));
  ::SendMessageW(::GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                 reinterpret_cast<LPARAM>(bar));
}

TEST_F(ClusterFormTest, ComponentsStandWhereTheyBelong) {
  WinClusterForm form(dialog, nullptr);
  HWND f = form.Window();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ClassOf(f), kFormClass);
  EXPECT_EQ(TextOf(f), L"Select cluster range");
  RECT client;
  ::GetClientRect(f, &client);
  EXPECT_EQ(client.right, Px(313));
  EXPECT_EQ(client.bottom, Px(201));
  EXPECT_TRUE(::GetWindowLongW(f, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  struct Row {
    int id, parent;
    const wchar_t* cls;
    const wchar_t* text;
    // A w of 0 marks a component fitted to its text; it must then end before the size label
    // begins.
    int x, y, w, h;  // w 0: fitted to its text
  };
  const Row rows[] = {
      {kGroupBoxStartClus, 0, kGroupBoxClass, L"Start cluster", 8, 8, 297, 57},
      {kTrackBarStartClus, kGroupBoxStartClus, TRACKBAR_CLASSW, L"", 8, 20, 185, 29},
      {kEditStartClus, kGroupBoxStartClus, L"Edit", L"", 200, 24, 89, 21},
      {kGroupBoxEndClus, 0, kGroupBoxClass, L"End cluster", 8, 72, 297, 57},
      {kTrackBarEndClus, kGroupBoxEndClus, TRACKBAR_CLASSW, L"", 8, 20, 185, 29},
      {kEditEndClus, kGroupBoxEndClus, L"Edit", L"", 200, 24, 89, 21},
      {kLabelSizeCaption, 0, L"Static", L"Size to scan:", 8, 142, 0, 0},
      {kLabelSize, 0, L"Static", L"", 88, 142, 217, 13},
      {kClusterOK, 0, L"Button", L"OK", 64, 168, 75, 25},
      {kClusterApply, 0, L"Button", L"Apply", 147, 168, 75, 25},
      {kClusterCancel, 0, L"Button", L"Cancel", 230, 168, 75, 25},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "component " << r.id);
    HWND c = FindControl(f, r.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(::GetParent(c), r.parent ? FindControl(f, r.parent) : f);
    EXPECT_EQ(ClassOf(c), r.cls);
    EXPECT_EQ(TextOf(c), r.text);
    const RECT rc = RectInParent(c);
    EXPECT_EQ(rc.left, Px(r.x));
    EXPECT_EQ(rc.top, Px(r.y));
    if (r.w) {
      EXPECT_EQ(rc.right - rc.left, Px(r.w));
      EXPECT_EQ(rc.bottom - rc.top, Px(r.h));
    } else {
      EXPECT_GT(rc.right - rc.left, 0);
      EXPECT_LE(rc.right, RectInParent(FindControl(f, kLabelSize)).left);
    }
  }
  ExpectNoneCovers(f, {0, int{kGroupBoxStartClus}, int{kGroupBoxEndClus}});
  // Track bars: 0 to 50, horizontal, the end one at 50.
  for (int id : {int{kTrackBarStartClus}, int{kTrackBarEndClus}}) {
    HWND bar = form.Control(id);
    EXPECT_EQ(::SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), 0);
    // Both bars share the range 0 to kTrackMax. The end bar starts at the top of that range and
    // the start bar at 0.
    EXPECT_EQ(::SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), TClusterDialog::kTrackMax);
    EXPECT_FALSE(::GetWindowLongW(bar, GWL_STYLE) & TBS_VERT);
    EXPECT_TRUE(::GetWindowLongW(bar, GWL_STYLE) & WS_TABSTOP);
  }
  EXPECT_EQ(TrackPos(form.Control(kTrackBarStartClus)), 0);
  EXPECT_EQ(TrackPos(form.Control(kTrackBarEndClus)), 50);
  EXPECT_EQ(LOWORD(::SendMessageW(f, DM_GETDEFID, 0, 0)), IDOK);
}

TEST_F(ClusterFormTest, TrackBarsAndApplyDriveTheDialogsHandlers) {
  WinClusterForm form(dialog, nullptr);
  HWND f = form.Window();
  ASSERT_NE(f, nullptr);
  // Handlers reach the form through SetForm. It is cleared at the end of the test, before the form
  // is destroyed.
  dialog.SetForm(&form);
  // FormActivate fills the edit boxes and the size. 2 to 1002 inclusive is 1001 clusters, and 1001
  // × 4096 = 4100096 bytes.
  dialog.FormActivate();
  EXPECT_EQ(TextOf(form.Control(kEditStartClus)), L"2");
  EXPECT_EQ(TextOf(form.Control(kEditEndClus)), L"1002");
  EXPECT_EQ(TextOf(form.Control(kLabelSize)), L"4100096 bytes");

  // Position 25 is cluster 2 + 25 × 20 = 502. The size becomes (1002 − 502 + 1) × 4096 = 2052096
  // bytes.
  MoveTrackBar(form.Control(kTrackBarStartClus), 25);
  EXPECT_EQ(TextOf(form.Control(kEditStartClus)), L"502");
  EXPECT_EQ(TextOf(form.Control(kLabelSize)), L"2052096 bytes");
  MoveTrackBar(form.Control(kTrackBarEndClus), 10);  // below the start: both at 202
  EXPECT_EQ(TextOf(form.Control(kEditEndClus)), L"202");
  // Moving the end below the start pulls the start bar and its edit box down to the same place.
  EXPECT_EQ(TrackPos(form.Control(kTrackBarStartClus)), 10);
  EXPECT_EQ(TextOf(form.Control(kEditStartClus)), L"202");

  ::SetWindowTextW(form.Control(kEditStartClus), L"752");
  ::SetWindowTextW(form.Control(kEditEndClus), L"300");
  // Apply reads both edits and swaps them when the start is past the end. It then sets each bar to
  // the nearest position: (300 − 2) / 20 = 14.9 gives 15, and (752 − 2) / 20 = 37.5 gives 38.
  Click(f, kClusterApply);
  EXPECT_EQ(TextOf(form.Control(kEditStartClus)), L"300");
  EXPECT_EQ(TextOf(form.Control(kEditEndClus)), L"752");
  EXPECT_EQ(TrackPos(form.Control(kTrackBarStartClus)), 15);
  EXPECT_EQ(TrackPos(form.Control(kTrackBarEndClus)), 38);
  dialog.SetForm(nullptr);
}

TEST_F(ClusterFormTest, ExecuteTakesTheEditBoxesOnOkOnly) {
  WinClusterForms forms(nullptr);
  // ExecuteClusterDialog makes its form through the forms set here, which have no owner window.
  dialog.forms = &forms;
  {
    UserAtTheForm user(
        [](HWND f) {
          EXPECT_TRUE(::IsWindowVisible(f));
          // Position 50 is cluster 1002. The end edit holds no number, so the end keeps 1002 and
          // OK gives a one-cluster range.
          MoveTrackBar(FindControl(f, kTrackBarStartClus), 50);
          ::SetWindowTextW(FindControl(f, kEditEndClus), L"1002x");  // no number: kept
          Click(f, kClusterOK);
        },
        L"Select cluster range");
    EXPECT_TRUE(ExecuteClusterDialog(dialog));
  }
  EXPECT_EQ(dialog.StartClus, 1002u);
  EXPECT_EQ(dialog.EndClus, 1002u);
  // WM_KEYDOWN posts Escape, WM_CLOSE posts the close box, and 0 clicks Cancel.
  for (UINT m : {UINT{WM_KEYDOWN}, UINT{WM_CLOSE}, UINT{0}}) {
    SCOPED_TRACE(m);
    UserAtTheForm user(
        [m](HWND f) {
          ::SetWindowTextW(FindControl(f, kEditStartClus), L"7");
          if (m == WM_KEYDOWN)
            ::PostMessageW(FindControl(f, kEditStartClus), WM_KEYDOWN, VK_ESCAPE, 0);
          else if (m == WM_CLOSE)
            ::PostMessageW(f, WM_CLOSE, 0, 0);
          else
            Click(f, kClusterCancel);
        },
        L"Select cluster range");
    EXPECT_FALSE(ExecuteClusterDialog(dialog));
    // Every way out other than OK returns false and leaves StartClus at 1002, though its edit box
    // was set to 7.
    EXPECT_EQ(dialog.StartClus, 1002u);
  }
  EXPECT_EQ(::FindWindowW(kFormClass, L"Select cluster range"), nullptr);  // freed
}

}  // namespace
}  // namespace qz::win32
