// Shows the three pages of the options dialog, the progress window, the
// cluster dialog, the find dialog after a search and a program's window
// with the recovery views in turn, each with the values a user would first
// see, and has each captured by take-shots.sh (shot_request.h).
#include <windows.h>

#include <cstdio>
#include <string>

#include "disk/optdlg.h"
#include "disk/recovery.h"
#include "disk/win32/win_clusdlg.h"
#include "seams/win32/win_codepage.h"
#include "disk/win32/win_optdlg.h"
#include "disk/win32/win_platform.h"
#include "disk/win32/win_finddlg.h"
#include "disk/win32/win_statusdlg.h"
#include "tests/sim/memory_registry.h"
#include "tests/sim/recovery_volume.h"
#include "tests/win/recovery_host.h"
#include "tests/sim/scripted_prompt.h"
#include "tests/sim/virtual_clock.h"
#include "tests/win/shots/shot_request.h"

using qz::win32::test::Capture;

namespace {

// The user at the find dialog: a mask, then Start.
void CALLBACK StartFind(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  HWND f = ::FindWindowW(qz::win32::kFormClass, L"Find");
  ::SetWindowTextW(::GetDlgItem(f, qz::win32::kFindEditName), L"*.txt");
  ::SendMessageW(::GetDlgItem(f, qz::win32::kFindButtonStart), BM_CLICK, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dialog_shots <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;

  // The options dialog as Execute fills it, on this platform.
  qz::TOptions options;
  qz::sim::MemoryRegistry registry;
  qz::sim::ScriptedPrompt prompt;
  qz::TOptionsDialog dialog(options, registry, prompt);
  qz::win32::WinDiskPlatform platform;
  {
    qz::win32::WinOptionsForm form(dialog, nullptr);
    if (!form.Window()) return 1;
    form.SetValues(qz::FillDialogValues(options));
    if (qz::IsNT(platform)) form.SetWin9xGroupsEnabled(false);
    form.GetForm().Show(false);
    const char* pages[] = {"options-display", "options-files", "options-drive-access"};
    for (int i = 0; i < 3; ++i) {
      form.SelectPage(i);
      ok = Capture(form.Window(), dir, pages[i]) && ok;
    }
  }

  // The progress window of a lost-data search, 12 s into it.
  qz::sim::VirtualClock clock;
  qz::win32::WinCodePage codepage;
  qz::RecoveryContext ctx(clock, codepage);
  qz::win32::WinStatusWindow window(ctx.StatusDialog, nullptr);
  if (!window.Window()) return 1;
  qz::TStatusDialog& status = ctx.StatusDialog;
  status.SetStatus("Find lost data - Please wait...", "", "", "", "", true, true);
  status.ProgressMax = 1000;
  status.ProgressStep = 210;
  status.ProgressUpdateInterval = 500;
  status.Show();
  status.ProgressStepIt();
  clock.Advance(12000);
  status.ProgressStepIt();
  status.UpdateStatus("", "Scanning cluster 421", "Lost directories found: 2",
                      "Lost files found: 17", "");
  ok = Capture(window.Window(), dir, "progress") && ok;
  status.Hide();

  // The cluster dialog of a lost-data search, as it opens on a volume.
  qz::TClusterDialog clusters;
  clusters.ClusCount = 65000;
  clusters.StartClus = 2;
  clusters.EndClus = 65001;
  clusters.BytePerClus = 4096;
  {
    qz::win32::WinClusterForm form(clusters, nullptr);
    if (!form.Window()) return 1;
    clusters.SetForm(&form);
    clusters.FormActivate();
    ::ShowWindow(form.Window(), SW_SHOW);
    ok = Capture(form.Window(), dir, "cluster-range") && ok;
    clusters.SetForm(nullptr);
  }

  // A search of a small volume for "*.txt", and the views of a program's
  // window over the same volume, its Root and Deleted trees open.
  qz::win32::RecoveryBed bed;
  qz::TFATdrive* drive = bed.MountVolume(qz::sim::RecoveryVolume());
  if (!drive) return 1;
  {
    qz::win32::WinFindForm find(bed.ctx.FindDialog, nullptr);
    if (!find.Window()) return 1;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, &StartFind);
    drive->FindFiles();
    ::KillTimer(nullptr, timer);
    find.GetForm().Show(false);
    ok = Capture(find.Window(), dir, "find") && ok;
    find.Hide();
  }
  {
    qz::win32::ViewsProgram program(bed);
    if (!program.Window()) return 1;
    program.AddDevicesAndDrives();
    program.GetForm().Show(false);
    qz::win32::WinTreeView& tw = program.TreeWindow();
    qz::TTreeNode* driveNode = program.tree.Item(0)->Item(0);
    for (qz::TTreeNode* n :
         {program.tree.Item(0), driveNode, driveNode->Item(0), driveNode->Item(1)})
      ::SendMessageW(program.Tree(), TVM_EXPAND, TVE_EXPAND,
                     reinterpret_cast<LPARAM>(tw.ItemOf(n)));
    ::SendMessageW(program.Tree(), TVM_SELECTITEM, TVGN_CARET,
                   reinterpret_cast<LPARAM>(tw.ItemOf(driveNode->Item(1))));
    ok = Capture(program.Window(), dir, "views") && ok;
  }
  return ok ? 0 : 1;
}
