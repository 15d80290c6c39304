// The simulated-box variant of the control DLL, loaded once per test program:
// its class factory, its bench entry points, its suites' fixture and the steps
// every suite takes to make a control that sees the bench's box selected.
#pragma once

#include <windows.h>

#include <string>

#include "QZTALLIX_h.h"
#include "win32/com_util.h"
#include "tests/win/simdll/sim_hooks.h"
#include "tests/win/support/com_test.h"

namespace qz::win32::test {

// The Windows path of the simulated-box DLL of this build.
std::wstring SimControlDllPath();

class SimControlDll {
 public:
  // Loads the DLL (once); false when it or one of its entry points is missing.
  static bool Load();

  static HRESULT Begin(const QzSimSetup& setup) { return begin_(&setup); }
  static HRESULT End() { return end_(); }
  // The bench's terminal leaves purchases unanswered from now on.
  static HRESULT LeavePurchasesUnanswered() { return unanswered_(); }
  // A bench of boxes without a terminal (sim_hooks.h).
  static HRESULT BeginBoxes(const QzSimBoxSpec* boxes, UINT count) {
    return beginBoxes_(boxes, count);
  }
  // What box `index` of that bench has read.
  static HRESULT BoxSeen(UINT index, QzSimBoxSeen* seen) { return boxSeen_(index, seen); }

  // A new control made by the DLL's class factory.
  static ComPtr<IQZPOS> NewControl();
  // The DLL's class factory, to register in process (a host that creates
  // the control by its class identifier then gets one of the DLL's).
  static ComPtr<IClassFactory> Factory();

  struct Seen {
    UINT requests = 0;
    UINT purchases = 0;
    std::string amount;  // of the last purchase
  };
  static Seen TerminalSeen();
  // Milliseconds since the last answer frame reached the control; -1: none.
  static double LastAnswerFrameAge();

 private:
  static inline HMODULE dll_ = nullptr;
  static inline GetClassObjectFn getClassObject_ = nullptr;
  static inline QzSimBeginFn begin_ = nullptr;
  static inline QzSimEndFn end_ = nullptr;
  static inline QzSimLeavePurchasesUnansweredFn unanswered_ = nullptr;
  static inline QzSimTerminalSeenFn seen_ = nullptr;
  static inline QzSimLastAnswerFrameAgeFn age_ = nullptr;
  static inline QzSimBeginBoxesFn beginBoxes_ = nullptr;
  static inline QzSimSeenByBoxFn boxSeen_ = nullptr;
};

// A test with OLE on its thread and the simulated-box DLL loaded. A bench
// begun through it ends with the test, once the test's control has gone.
class SimBenchTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(SimControlDll::Load()); }
  void SetUp() override;
  void TearDown() override;

  HRESULT Begin(const QzSimSetup& setup) { return Began(SimControlDll::Begin(setup)); }
  HRESULT BeginBoxes(const QzSimBoxSpec* boxes, UINT count) {
    return Began(SimControlDll::BeginBoxes(boxes, count));
  }

  // Begins a bench of `box` with `company`'s terminal (its model and fault)
  // and makes pos_ a control that has selected the box, reading a feature
  // box every 100 ms (more often than the default second, as a host may).
  // False when a step fails.
  bool StartBench(int box, int company, int model, int fault, UINT answer_delay_ms = 50);
  // Ends the bench begun last, once every control made on it has gone, so
  // that a case can begin another.
  void EndBench();

  ComPtr<IQZPOS> pos_;

 private:
  HRESULT Began(HRESULT hr) {
    if (hr == S_OK) benchRunning_ = true;
    return hr;
  }
  bool oleInitialized_ = false;
  bool benchRunning_ = false;
};

// Selects the bench's box on `pos` as a cashier's program does: a device
// search, then the box's list entry (for a report box, the storage box first,
// so that its messages have a request file). True when the selection
// answered the box's name.
bool SelectBenchBox(IQZPOS* pos, int box);

// The control's drop-down device list (a child of its form's window).
HWND DeviceListWindow(IUnknown* control);

}  // namespace qz::win32::test
