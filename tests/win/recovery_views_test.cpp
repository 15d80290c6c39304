// The recovery functions' views and find dialog on real windows, hosted in
// a test window as a program would host them: the devices, their drives
// and each drive's Root, Deleted, Lost and Searched trees in a tree view,
// a directory's items in a list view with six columns that sort on a
// click, the modeless find dialog over a drive, and saving to a real
// folder through the Windows files seam. Users are played from thread
// timers.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "disk/fat.h"
#include "disk/recovery.h"
#include "disk/views.h"
#include "disk/win32/win_finddlg.h"
#include "disk/win32/win_forms.h"
#include "disk/win32/win_views.h"
#include "tests/sim/recovery_volume.h"
#include "tests/win/recovery_host.h"
#include "tests/win/window_probe.h"

namespace qz::win32 {
namespace {

// Runs `user` once from the message loop that runs by then, as a user would
// act on the window showing.
class UserAt {
 public:
  explicit UserAt(std::function<void()> user, UINT ms = 1) {
    user_ = std::move(user);
    timer_ = ::SetTimer(nullptr, 0, ms, &UserAt::Tick);
  }
  ~UserAt() {
    if (timer_) ::KillTimer(nullptr, timer_);
    user_ = nullptr;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    auto user = std::move(user_);
    user_ = nullptr;
    if (user) user();
  }
  static std::function<void()> user_;
  UINT_PTR timer_ = 0;
};
std::function<void()> UserAt::user_;

std::wstring ListBoxLine(HWND box, int i) {
  const auto n = ::SendMessageW(box, LB_GETTEXTLEN, i, 0);
  if (n < 0) return {};
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  ::SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

// ------------------------------------------------------------ the find dialog

TEST(FindForm, ComponentsStandWhereTheyBelong) {
  WinTickClock clock;
  WinCodePage codepage;
  TFindDialog dialog(clock, codepage);
  WinFindForm form(dialog, nullptr);
  HWND f = form.Window();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dialog.View(), &form);
  EXPECT_EQ(ClassOf(f), kFormClass);
  EXPECT_EQ(TextOf(f), L"Find");
  EXPECT_FALSE(::IsWindowVisible(f));
  RECT client;
  ::GetClientRect(f, &client);
  EXPECT_EQ(client.right, Px(321));
  EXPECT_EQ(client.bottom, Px(205));
  const LONG style = ::GetWindowLongW(f, GWL_STYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(::GetWindowLongW(f, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  struct Row {
    int id;
    const wchar_t* cls;
    const wchar_t* text;
    LONG style;      // bits that must be set
    int x, y, w, h;  // w 0: fitted to its text
  };
  const Row rows[] = {
      {kFindEditName, L"Edit", L"*", WS_TABSTOP | ES_AUTOHSCROLL, 8, 8, 209, 21},
      {kFindTip, L"Static", kFindTipText, SS_LEFT, 8, 36, 209, 26},
      {kFindScanningCaption, L"Static", L"Scanning:", SS_LEFTNOWORDWRAP, 8, 72, 0, 0},
      {kFindLabelScanning, L"Static", L"", SS_LEFTNOWORDWRAP, 64, 72, 249, 13},
      {kFindHitsCaption, L"Static", L"Hits:", SS_LEFTNOWORDWRAP, 8, 92, 0, 0},
      {kFindLabelHits, L"Static", L"", SS_LEFTNOWORDWRAP, 64, 92, 249, 13},
      {kFindFoundCaption, L"Static", L"Found:", SS_LEFTNOWORDWRAP, 8, 112, 0, 0},
      {kFindListBoxFound, L"ListBox", L"", WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 8, 128, 305, 69},
      {kFindButtonStart, L"Button", L"&Start", BS_DEFPUSHBUTTON | WS_TABSTOP, 232, 8, 81, 25},
      {kFindButtonCancel, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 232, 40, 81, 25},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "component " << r.id);
    HWND c = form.Control(r.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(::GetParent(c), f);
    EXPECT_EQ(ClassOf(c), r.cls);
    EXPECT_EQ(TextOf(c), r.text);
    const LONG s = ::GetWindowLongW(c, GWL_STYLE);
    if (r.cls == std::wstring(L"Static") || r.cls == std::wstring(L"Button")) {
      EXPECT_EQ(s & 0xF, r.style & 0xF);
    }
    EXPECT_EQ(s & ~0xF & r.style, r.style & ~0xF);
    const RECT rc = RectInParent(c);
    EXPECT_EQ(rc.left, Px(r.x));
    EXPECT_EQ(rc.top, Px(r.y));
    if (r.w) {
      EXPECT_EQ(rc.right - rc.left, Px(r.w));
      EXPECT_EQ(rc.bottom - rc.top, Px(r.h));
    } else {
      EXPECT_GT(rc.right - rc.left, 0);
      EXPECT_LE(rc.right, Px(64));  // before the label it names
    }
  }
  HWND box = form.Control(kFindListBoxFound);
  EXPECT_EQ(::GetWindowLongW(box, GWL_STYLE) & LBS_SORT, 0);
  EXPECT_TRUE(::GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // Five lines fit.
  RECT inside;
  ::GetClientRect(box, &inside);
  EXPECT_EQ(inside.bottom / ::SendMessageW(box, LB_GETITEMHEIGHT, 0, 0),
            TFindDialog::kVisibleLines);
  EXPECT_EQ(LOWORD(::SendMessageW(f, DM_GETDEFID, 0, 0)), IDOK);
}

TEST(FindForm, WaitsForStartOrCancelWithItsOwnerDisabled) {
  RecoveryBed bed;
  Form main(nullptr, L"Recovery", 400, 300, TFont());
  main.Show(false);
  WinFindForm form(bed.ctx.FindDialog, main.Window());
  TFindDialog& dialog = bed.ctx.FindDialog;
  HWND f = form.Window();

  // Start: the mask typed goes into FindMask; the dialog stays while the
  // search runs, with the mask and Start disabled.
  bool ownerWasEnabled = true, dialogWasVisible = false;
  {
    UserAt user(
        [&] {
          ownerWasEnabled = ::IsWindowEnabled(main.Window()) != FALSE;
          dialogWasVisible = ::IsWindowVisible(f) != FALSE;
          ::SetWindowTextW(form.Control(kFindEditName), L"*.TXT");
          ::SendMessageW(form.Control(kFindButtonStart), BM_CLICK, 0, 0);
        },
        50);
    FILETIME c, e, k0, u0, k1, u1;
    ::GetProcessTimes(::GetCurrentProcess(), &c, &e, &k0, &u0);
    EXPECT_TRUE(ExecuteFindDialog(dialog));
    ::GetProcessTimes(::GetCurrentProcess(), &c, &e, &k1, &u1);
    auto ms = [](FILETIME a, FILETIME b) {
      ULARGE_INTEGER x{{a.dwLowDateTime, a.dwHighDateTime}}, y{{b.dwLowDateTime, b.dwHighDateTime}};
      return (y.QuadPart - x.QuadPart) / 10000.0;
    };
    std::printf("[ figures  ] CPU while the dialog waited 50 ms: %.1f ms\n",
                ms(k0, k1) + ms(u0, u1));
  }
  EXPECT_FALSE(ownerWasEnabled);
  EXPECT_TRUE(dialogWasVisible);
  EXPECT_EQ(dialog.FindMask, "*.TXT");
  EXPECT_TRUE(::IsWindowVisible(f));
  EXPECT_FALSE(::IsWindowEnabled(form.Control(kFindEditName)));
  EXPECT_FALSE(::IsWindowEnabled(form.Control(kFindButtonStart)));
  dialog.Hide();
  EXPECT_TRUE(::IsWindowEnabled(main.Window()));

  // Cancel, Escape and the close box: no search, the dialog hidden, the
  // owner back.
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    UserAt user([&, how] {
      EXPECT_TRUE(::IsWindowEnabled(form.Control(kFindEditName)));  // enabled again
      EXPECT_TRUE(::IsWindowEnabled(form.Control(kFindButtonStart)));
      if (how == 0) ::SendMessageW(form.Control(kFindButtonCancel), BM_CLICK, 0, 0);
      if (how == 1) ::PostMessageW(form.Control(kFindEditName), WM_KEYDOWN, VK_ESCAPE, 0);
      if (how == 2) ::PostMessageW(f, WM_CLOSE, 0, 0);
    });
    EXPECT_FALSE(ExecuteFindDialog(dialog));
    EXPECT_FALSE(::IsWindowVisible(f));
    EXPECT_TRUE(::IsWindowEnabled(main.Window()));
  }
  // Enter clicks Start.
  {
    UserAt user([&] {
      ::SetWindowTextW(form.Control(kFindEditName), L"R*");
      ::PostMessageW(form.Control(kFindEditName), WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_TRUE(ExecuteFindDialog(dialog));
    EXPECT_EQ(dialog.FindMask, "R*");
    dialog.Hide();
  }
}

TEST(FindForm, SearchesADriveAndCancelActsWhileItRuns) {
  RecoveryBed bed;
  Form main(nullptr, L"Recovery", 400, 300, TFont());
  main.Show(false);
  WinFindForm form(bed.ctx.FindDialog, main.Window());
  TFATdrive* mounted = bed.MountVolume(sim::RecoveryVolume());
  ASSERT_NE(mounted, nullptr);
  TFATdrive& d = *mounted;
  HWND box = form.Control(kFindListBoxFound);
  {
    UserAt user([&] {
      ::SetWindowTextW(form.Control(kFindEditName), L"*.txt");
      ::SendMessageW(form.Control(kFindButtonStart), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(d.FindFiles());
  }
  EXPECT_FALSE(::IsWindowVisible(form.Window()));
  EXPECT_TRUE(::IsWindowEnabled(main.Window()));
  const std::vector<std::wstring> want = {L"_ELETED.TXT", L"_SED.TXT",   L"_NEINOLD.TXT",
                                          L"_ERO.TXT",    L"README.TXT", L"Long name.txt",
                                          L"INNER.TXT",   L"DEEP.TXT"};
  ASSERT_EQ(::SendMessageW(box, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(want.size()));
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(ListBoxLine(box, static_cast<int>(i)), want[i]);
  EXPECT_EQ(TextOf(form.Control(kFindLabelHits)), L"8");
  EXPECT_EQ(::SendMessageW(box, LB_GETTOPINDEX, 0, 0), 3);  // the last five show
  EXPECT_TRUE(::GetWindowLongW(box, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(TextOf(form.Control(kFindLabelScanning)), L"Root\\SUB\\DEEP");
  EXPECT_EQ(d.RootDirSearched->Children->size(), want.size());

  // A click on Cancel waiting when the search begins ends it at its first
  // look at the dialog's messages.
  {
    UserAt user([&] {
      ::SetWindowTextW(form.Control(kFindEditName), L"*");
      ::PostMessageW(form.Control(kFindButtonCancel), BM_CLICK, 0, 0);
      ::SendMessageW(form.Control(kFindButtonStart), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(d.FindFiles());
  }
  EXPECT_TRUE(bed.ctx.FindDialog.FindCancelled);
  EXPECT_EQ(::SendMessageW(box, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(TextOf(form.Control(kFindLabelScanning)), L"Deleted\\SUB");
  EXPECT_TRUE(d.RootDirSearched->Children->empty());
}

// ------------------------------------------------------------ the views in a program's window

std::wstring ItemText(HWND tree, HTREEITEM item) {
  wchar_t buf[260] = {};
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = buf;
  tv.cchTextMax = 260;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return buf;
}

TVITEMW ItemOf(HWND tree, HTREEITEM item) {
  TVITEMW tv = {};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_HANDLE;
  tv.hItem = item;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return tv;
}

std::vector<std::wstring> ChildTexts(HWND tree, HTREEITEM parent) {
  std::vector<std::wstring> out;
  for (auto c = reinterpret_cast<HTREEITEM>(
           ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
       c; c = reinterpret_cast<HTREEITEM>(
              ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(c))))
    out.push_back(ItemText(tree, c));
  return out;
}

std::wstring CellText(HWND list, int row, int col) {
  wchar_t buf[260] = {};
  LVITEMW lv = {};
  lv.iSubItem = col;
  lv.pszText = buf;
  lv.cchTextMax = 260;
  ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&lv));
  return buf;
}

std::vector<std::wstring> Column(HWND list, int col) {
  std::vector<std::wstring> out;
  const int n = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) out.push_back(CellText(list, i, col));
  return out;
}

// A click on a column's header, as the list view tells its parent.
void ClickColumn(HWND list, int column) {
  NMLISTVIEW n = {};
  n.hdr.hwndFrom = list;
  n.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(list));
  n.hdr.code = LVN_COLUMNCLICK;
  n.iItem = -1;
  n.iSubItem = column;
  ::SendMessageW(::GetParent(list), WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

TEST(RecoveryViews, ControlsStandWhereTheyBelong) {
  RecoveryBed bed;
  ASSERT_NE(bed.MountVolume(sim::RecoveryVolume()), nullptr);
  ViewsProgram program(bed);
  program.AddDevicesAndDrives();
  HWND tree = program.Tree(), list = program.List();
  ASSERT_TRUE(tree && list);
  EXPECT_EQ(ClassOf(tree), WC_TREEVIEWW);
  EXPECT_EQ(ClassOf(list), WC_LISTVIEWW);
  EXPECT_EQ(TextOf(tree), L"");
  const LONG ts = ::GetWindowLongW(tree, GWL_STYLE);
  EXPECT_EQ(ts & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP),
            TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP);
  const LONG ls = ::GetWindowLongW(list, GWL_STYLE);
  EXPECT_EQ(ls & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(ls & LVS_SHOWSELALWAYS);
  EXPECT_TRUE(::GetWindowLongW(tree, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  const struct {
    HWND w;
    int x, y, wd, h;
  } places[] = {{tree, 8, 8, 200, 384}, {list, 216, 8, 376, 384}};
  for (const auto& p : places) {
    const RECT r = RectInParent(p.w);
    EXPECT_EQ(r.left, Px(p.x));
    EXPECT_EQ(r.top, Px(p.y));
    EXPECT_EQ(r.right - r.left, Px(p.wd));
    EXPECT_EQ(r.bottom - r.top, Px(p.h));
  }
  // Seven pictures for both views.
  auto images =
      reinterpret_cast<HIMAGELIST>(::SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), kRecoveryImages);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
            images);

  // The six columns.
  const struct {
    const wchar_t* caption;
    int width;
  } columns[] = {{L"Name", 150},   {L"Size", 60},      {L"Date modified", 100},
                 {L"Cluster", 60}, {L"Condition", 60}, {L"Type", 100}};
  HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 6);
  for (int i = 0; i < 6; ++i) {
    wchar_t buf[64] = {};
    LVCOLUMNW c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = buf;
    c.cchTextMax = 64;
    ASSERT_TRUE(::SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&c)));
    EXPECT_STREQ(buf, columns[i].caption);
    EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0), Px(columns[i].width)) << i;
  }

  // The device, its drive, the drive's four trees.
  auto top = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(ItemText(tree, top), L"Windows drive E:");
  EXPECT_EQ(ItemOf(tree, top).iImage, kImageDevice);
  auto drive = reinterpret_cast<HTREEITEM>(
      ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(top)));
  EXPECT_EQ(ItemText(tree, drive), L"TESTVOL    ");
  EXPECT_EQ(ChildTexts(tree, drive),
            (std::vector<std::wstring>{L"Root", L"Deleted", L"Lost", L"Searched"}));
}

TEST(RecoveryViews, ExpandingSelectingAndSortingAsAProgramDoes) {
  RecoveryBed bed;
  TFATdrive* mounted = bed.MountVolume(sim::RecoveryVolume());
  ASSERT_NE(mounted, nullptr);
  TFATdrive& d = *mounted;
  ViewsProgram program(bed);
  program.AddDevicesAndDrives();
  program.GetForm().Show(false);
  HWND tree = program.Tree(), list = program.List();
  TTreeNode* driveNode = program.tree.Item(0)->Item(0);
  TTreeNode* rootNode = driveNode->Item(0);
  TTreeNode* deletedNode = driveNode->Item(1);
  HTREEITEM rootItem = program.TreeWindow().ItemOf(rootNode);
  HTREEITEM deletedItem = program.TreeWindow().ItemOf(deletedNode);
  ASSERT_TRUE(rootItem && deletedItem);
  EXPECT_EQ(ItemOf(tree, rootItem).cChildren, 1);  // a button before it is opened

  // Opening Root shows its directory; opening it again adds nothing.
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND,
                 reinterpret_cast<LPARAM>(program.TreeWindow().ItemOf(driveNode)));
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(rootItem));
  EXPECT_TRUE(d.RootDir->expanded);
  EXPECT_EQ(ChildTexts(tree, rootItem), (std::vector<std::wstring>{L"SUB"}));
  ::SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(rootItem));
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(rootItem));
  EXPECT_EQ(ChildTexts(tree, rootItem), (std::vector<std::wstring>{L"SUB"}));
  HTREEITEM subItem = program.TreeWindow().ItemOf(rootNode->Item(0));
  EXPECT_EQ(ItemOf(tree, subItem).iImage, kImageFolder);
  EXPECT_EQ(ItemOf(tree, subItem).cChildren, 1);  // SUB holds DEEP

  // The deleted tree, in the system's order ("_" before letters), the
  // deleted directory with picture 6.
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(deletedItem));
  EXPECT_EQ(ChildTexts(tree, deletedItem), (std::vector<std::wstring>{L"_LDDIR", L"SUB"}));
  HTREEITEM oldItem = program.TreeWindow().ItemOf(deletedNode->Item(0));
  EXPECT_EQ(ItemText(tree, oldItem), L"_LDDIR");
  EXPECT_EQ(ItemOf(tree, oldItem).iImage, kImageDeletedFolder);
  EXPECT_EQ(ItemOf(tree, oldItem).iSelectedImage, kImageDeletedFolder);

  // Selecting a directory shows its items.
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(deletedItem));
  EXPECT_EQ(program.tree.Selected(), deletedNode);
  EXPECT_EQ(Column(list, 0), (std::vector<std::wstring>{L"SUB", L"_ELETED.TXT", L"_SED.TXT",
                                                        L"_LDDIR", L"_ERO.TXT"}));
  EXPECT_EQ(Column(list, 1), (std::vector<std::wstring>{L"", L"50", L"20", L"", L"5"}));
  EXPECT_EQ(Column(list, 3), (std::vector<std::wstring>{L"5", L"7", L"3", L"8", L"0"}));
  EXPECT_EQ(Column(list, 4), (std::vector<std::wstring>{L"", L"good", L"poor", L"", L"poor"}));

  // Column clicks sort: directories first, then by the column.
  ClickColumn(list, 1);
  EXPECT_EQ(Column(list, 0), (std::vector<std::wstring>{L"SUB", L"_LDDIR", L"_ERO.TXT", L"_SED.TXT",
                                                        L"_ELETED.TXT"}));
  ClickColumn(list, 3);
  EXPECT_EQ(Column(list, 0), (std::vector<std::wstring>{L"SUB", L"_LDDIR", L"_ERO.TXT", L"_SED.TXT",
                                                        L"_ELETED.TXT"}));
  ClickColumn(list, 0);
  EXPECT_EQ(Column(list, 0), (std::vector<std::wstring>{L"_LDDIR", L"SUB", L"_ELETED.TXT",
                                                        L"_ERO.TXT", L"_SED.TXT"}));
  // The model's order is the control's.
  for (size_t i = 0; i < program.list.Count(); ++i)
    EXPECT_EQ(CellText(list, static_cast<int>(i), 0),
              std::wstring(program.list.Item(i)->Caption().begin(),
                           program.list.Item(i)->Caption().end()));
  // Selecting a row tells the model.
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(program.list.Selected(), program.list.Item(2));
  EXPECT_TRUE(bed.prompt.shown.empty());
}

TEST(RecoveryViews, SavingToARealFolder) {
  RecoveryBed bed;
  sim::FatImage img = sim::RecoveryVolume();
  // Names a volume may hold that a folder must not take as they are.
  uint32_t i = 10;
  const uint32_t root = img.RootDirSec();
  i = sim::PutNamed(img, root, i, u"a\\b", sim::ShortEntry("AB", 0x20, 20, 3));
  img.PutRecord(root, i++, sim::ShortEntry("CON", 0x20, 21, 3));
  i = sim::PutNamed(img, root, i, u"..", sim::ShortEntry("DOTS", 0x20, 22, 3));
  i = sim::PutNamed(img, root, i, u"\x06AF\x0632\x0627\x0631\x0634.txt",  // Persian
                    sim::ShortEntry("PERSIAN TXT", 0x20, 23, 3));
  for (uint32_t c = 20; c <= 23; ++c) {
    img.Chain(c, 1);
    img.PutData(c, "x" + std::to_string(c));
  }
  TFATdrive* mounted = bed.MountVolume(img);
  ASSERT_NE(mounted, nullptr);
  TFATdrive& d = *mounted;
  wchar_t tmp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, tmp);
  const std::filesystem::path dir =
      std::filesystem::path(tmp) / (L"qz-save-" + std::to_wstring(::GetCurrentProcessId()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  const std::string dest = bed.codepage.FromUnicode(dir.u16string()) + "\\";
  bool overwrite = false, fileoverwrite = false;
  EXPECT_EQ(d.SaveDirectory(static_cast<TFATDirectory&>(*d.RootDir), dest, false, false, true,
                            d.useFAT, &bed.ctx.StatusDialog, overwrite, fileoverwrite),
            1);
  EXPECT_TRUE(bed.prompt.shown.empty());
  auto read = [](const std::filesystem::path& p) {
    std::string s;
    if (FILE* f = _wfopen(p.c_str(), L"rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
      std::fclose(f);
    }
    return s;
  };
  const auto r = dir / "Root";
  EXPECT_EQ(read(r / "README.TXT"), std::string(100, 'R'));
  EXPECT_EQ(read(r / "Long name.txt"), sim::PatternBytes(700, 10));
  EXPECT_EQ(read(r / "SUB" / "INNER.TXT"), "0123456789");
  EXPECT_EQ(read(r / "SUB" / "DEEP" / "DEEP.TXT"), "abc");
  EXPECT_EQ(read(r / "a_b"), "x20");
  EXPECT_EQ(read(r / "_CON"), "x21");
  EXPECT_EQ(read(r / "__"), "x22");
  if (::GetACP() == 1256) {  // the name's letters exist in the system's page
    EXPECT_EQ(read(r / L"\x06AF\x0632\x0627\x0631\x0634.txt"), "x23");
  }
  // Nothing else, and nothing outside.
  size_t count = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 11u);  // Root, SUB, DEEP and eight files
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "a"));

  // Saving again: the folder question, answered All.
  bed.prompt.Script({BoxAnswer::All});
  overwrite = fileoverwrite = false;
  EXPECT_EQ(d.SaveDirectory(static_cast<TFATDirectory&>(*d.RootDir), dest, false, false, true,
                            d.useFAT, nullptr, overwrite, fileoverwrite),
            1);
  EXPECT_EQ(bed.prompt.shown.size(), 1u);
  // The free space of the folder's drive comes from the system.
  const auto free = bed.files.FreeSpace(dest.substr(0, 3));
  EXPECT_TRUE(free.has_value());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qz::win32
