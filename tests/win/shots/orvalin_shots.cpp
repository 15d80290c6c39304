// Shows Orvalin's form with the real 64-bit control (its DLL's class
// factory registered in process, no box attached) and has take-orvalin-
// shots.sh capture each of its thirteen tabs: for a window it writes
// <dir>/<name>.rect (the window's width, height and place on the screen)
// and waits for <dir>/<name>.png. Before that it checks the layout at the
// screen's pixels per inch and prints what is wrong.
//   orvalin_shots <folder> <prefix of the names>
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "qz_ids.h"
#include "sample/host/main_form.h"
#include "sample/ui/message_box.h"
#include "tests/win/orvalin/geometry.h"
#include "tests/win/support/com_test.h"

namespace {

using qz::win32::test::BuildFilePath;

void PumpFor(DWORD ms) {
  const DWORD start = ::GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(10);
  } while (::GetTickCount() - start < ms);
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Asks for a screenshot of the window and waits (at most 30 s) for it.
bool Capture(HWND w, const std::string& dir, const std::string& name) {
  ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpFor(300);
  RECT r{};
  ::GetWindowRect(w, &r);
  const std::string rect = dir + "/" + name + ".rect", png = dir + "/" + name + ".png";
  ::DeleteFileA(png.c_str());
  FILE* f = std::fopen((rect + ".tmp").c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "%ld %ld %ld %ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
  std::fclose(f);
  if (!::MoveFileExA((rect + ".tmp").c_str(), rect.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
  const DWORD start = ::GetTickCount();
  while (!Exists(png)) {
    if (::GetTickCount() - start > 30000) {
      std::fprintf(stderr, "no screenshot %s\n", png.c_str());
      return false;
    }
    PumpFor(20);
  }
  return true;
}

int Box(HWND, std::u16string_view text, std::u16string_view, UINT) {
  std::fprintf(stderr, "box: %s\n", qz::win32::U16ToUtf8(text).c_str());
  return IDOK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvalin_shots <folder> <prefix>\n");
    return 2;
  }
  const std::string dir = argv[1], prefix = argv[2];
  if (FAILED(::OleInitialize(nullptr))) return 1;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
  qz::orvalin::ui::SetMessageBoxFunction(&Box);

  // The control of this build, its factory registered for this process only.
  HMODULE dll = ::LoadLibraryW(BuildFilePath(QZ_CONTROL_DLL).c_str());
  auto get = dll ? reinterpret_cast<qz::win32::test::GetClassObjectFn>(
                       reinterpret_cast<void (*)()>(::GetProcAddress(dll, "DllGetClassObject")))
                 : nullptr;
  IClassFactory* factory = nullptr;
  DWORD cookie = 0;
  if (!get || FAILED(get(CLSID_QZPOS, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
      FAILED(::CoRegisterClassObject(CLSID_QZPOS, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
    std::fprintf(stderr, "no control\n");
    return 1;
  }

  bool ok = true;
  {
    qz::orvalin::MainForm form;
    if (FAILED(form.Create())) return 1;
    form.Show(SW_SHOWNORMAL);
    PumpFor(500);
    std::printf("pixels per inch: %d\n", form.Form().Dpi());
    for (const std::string& problem : qz::win32::test::LayoutProblems(form)) {
      std::fprintf(stderr, "layout: %s\n", problem.c_str());
      ok = false;
    }
    for (int tab = 0; tab < 13; ++tab) {
      form.Form().SelectPage(tab);
      char name[64];
      std::snprintf(name, sizeof(name), "%s-tab%02d", prefix.c_str(), tab + 1);
      ok = Capture(form.Window(), dir, name) && ok;
    }
  }
  ::CoRevokeClassObject(cookie);
  factory->Release();
  ::OleUninitialize();
  return ok ? 0 : 1;
}
