// Shows Orvalin's form with the real 64-bit control (its DLL's class
// factory registered in process, no box attached) and has take-orvalin-
// shots.sh capture each of its thirteen tabs and the control's own surface
// in its site (shot_request.h). Before that it checks the form's layout and
// the control's (tests/win/support/form_surface.h) at the screen's pixels
// per inch and prints what is wrong.
//   orvalin_shots <folder> <prefix of the names>
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "control/typelib/qz_ids.h"
#include "sample/host/main_form.h"
#include "sample/ui/message_box.h"
#include "tests/win/orvalin/geometry.h"
#include "tests/win/shots/shot_request.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/form_surface.h"
#include "win32/proc_address.h"

namespace {

using qz::win32::test::BuildFilePath;
using qz::win32::test::Capture;
using qz::win32::test::PumpFor;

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
  using qz::win32::test::GetClassObjectFn;
  auto get = dll ? qz::win32::ProcAddress<GetClassObjectFn>(dll, "DllGetClassObject") : nullptr;
  IClassFactory* factory = nullptr;
  DWORD cookie = 0;
  if (!get || FAILED(get(CLSID_QZPOS, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
      FAILED(::CoRegisterClassObject(CLSID_QZPOS, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &cookie))) {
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
    // The control's surface in its site.
    HWND control = nullptr;
    if (auto window = form.Host()->Query<IOleWindow>()) window->GetWindow(&control);
    for (const std::string& problem :
         qz::win32::test::FormSurfaceProblems(control, form.Form().Dpi())) {
      std::fprintf(stderr, "control: %s\n", problem.c_str());
      ok = false;
    }
    ok = control && Capture(control, dir, prefix + "-control") && ok;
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
