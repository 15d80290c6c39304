// Figures of the control's answer wait under Windows (here wine64), through
// COM in the simulated-box variant of the control, for each kind of box:
// - the CPU time the process uses while a purchase waits 10 seconds for an
//   answer that never comes (a host timer cancels it), from GetProcessTimes,
//   against the wall time;
// - the time from the last answer frame reaching the control to Sadad_Buy
//   returning, over a few purchases whose answer comes during the wait.
// The simulated box's own thread is part of the process and counted.
// Prints figures; fails only when a purchase does not run as it should.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "control/providers/common/companies.h"
#include "control/providers/sadad/sadad_provider.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/win/support/sim_control.h"

using namespace qz::win32;
using namespace qz::win32::test;

namespace {

const char* BoxName(int box) {
  return box == QzSimFeatureBox  ? "feature box"
         : box == QzSimReportBox ? "report box"
                                 : "storage box";
}

double Seconds(const FILETIME& f) {
  ULARGE_INTEGER u;
  u.LowPart = f.dwLowDateTime;
  u.HighPart = f.dwHighDateTime;
  return static_cast<double>(u.QuadPart) / 1e7;
}

double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  return Seconds(kernel) + Seconds(user);
}

double Now() {
  LARGE_INTEGER f, c;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

IQZPOS* g_cancel = nullptr;
void CALLBACK CancelTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (g_cancel) g_cancel->Sadad_Cancel();
}

// A control on a fresh bench with the box selected; null when that failed.
ComPtr<IQZPOS> Prepare(int box, int model, qz::sim::SadadFault fault, UINT delay_ms) {
  QzSimSetup setup{box, static_cast<int>(qz::kSadadProvider.company), model,
                   static_cast<int>(fault), delay_ms};
  if (FAILED(SimControlDll::Begin(setup))) return {};
  ComPtr<IQZPOS> pos = SimControlDll::NewControl();
  if (!pos || !SelectBenchBox(pos.Get(), box) ||
      FAILED(pos->Sadad_POS_Type(static_cast<short>(model)))) {
    pos = nullptr;
    SimControlDll::End();
    return {};
  }
  return pos;
}

void Finish(ComPtr<IQZPOS>& pos) {
  pos = nullptr;
  PumpMessages();
  SimControlDll::End();
}

// The terminal answers with bytes that are no answer, which stay with the
// control while it waits.
bool TenSecondWait(int box, int model) {
  ComPtr<IQZPOS> pos = Prepare(box, model, qz::sim::SadadFault::Garbage, 50);
  if (!pos) return false;
  g_cancel = pos.Get();
  ::SetTimer(nullptr, 0, 10000, &CancelTimer);
  const double wall0 = Now();
  const double cpu0 = ProcessCpuSeconds();
  VARIANT_BOOL res = VARIANT_FALSE;
  const HRESULT hr = pos->Sadad_Buy(1, 1500, 7, 1, 1, &res);
  const double cpu = ProcessCpuSeconds() - cpu0;
  const double wall = Now() - wall0;
  g_cancel = nullptr;
  Finish(pos);
  std::printf(
      "10-second wait, %-11s, model %d: wall %.3f s, process CPU %.3f s = %.3f%% of one core\n",
      BoxName(box), model, wall, cpu, wall > 0 ? 100.0 * cpu / wall : 0.0);
  return SUCCEEDED(hr) && wall >= 9.5;
}

bool LastFrameToReturn(int box) {
  // The terminal answers 1.5 s after the request, inside the answer wait.
  ComPtr<IQZPOS> pos = Prepare(box, 2, qz::sim::SadadFault::None, 1500);
  if (!pos) return false;
  if (box == QzSimFeatureBox) pos->Check_Interval(100);
  std::vector<double> ms;
  bool ok = true;
  for (int i = 0; i < 5 && ok; ++i) {
    VARIANT_BOOL res = VARIANT_FALSE;
    ok = SUCCEEDED(pos->Sadad_Buy(1, 1500 + i, 7, 1, 1, &res)) && res == VARIANT_TRUE;
    const double age = SimControlDll::LastAnswerFrameAge();
    ok = ok && age >= 0;
    ms.push_back(age);
  }
  Finish(pos);
  if (!ok) return false;
  std::sort(ms.begin(), ms.end());
  std::printf(
      "last answer frame to return, %-11s: min %.3f ms, median %.3f ms, max %.3f ms (%zu purchases)\n",
      BoxName(box), ms.front(), ms[ms.size() / 2], ms.back(), ms.size());
  return true;
}

}  // namespace

int main() {
  if (FAILED(::OleInitialize(nullptr))) return 2;
  if (!SimControlDll::Load()) {
    std::printf("the simulated-box control DLL could not be loaded\n");
    return 2;
  }
  bool ok = true;
  for (int box : {QzSimFeatureBox, QzSimReportBox, QzSimStorageBox}) {
    for (int model : {1, 2}) {
      if (!TenSecondWait(box, model)) {
        std::printf("10-second wait through the %s, model %d, did not run\n", BoxName(box), model);
        ok = false;
      }
    }
  }
  for (int box : {QzSimFeatureBox, QzSimReportBox, QzSimStorageBox}) {
    if (!LastFrameToReturn(box)) {
      std::printf("purchases through the %s did not run\n", BoxName(box));
      ok = false;
    }
  }
  ::OleUninitialize();
  return ok ? 0 : 1;
}
