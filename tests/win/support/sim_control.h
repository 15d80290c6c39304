// The simulated-box variant of the control DLL, loaded once per test program:
// its class factory, its bench entry points, and the steps every suite takes
// to make a control that sees the bench's box selected.
#pragma once

#include <windows.h>

#include <string>

#include "QZTALLIX_h.h"
#include "control/win32/com_util.h"
#include "tests/win/simdll/sim_hooks.h"
#include "tests/win/support/com_test.h"

namespace qz::win32::test {

class SimControlDll {
 public:
  // Loads the DLL (once); false when it or one of its entry points is missing.
  static bool Load();

  static HRESULT Begin(const QzSimSetup& setup) { return begin_(&setup); }
  static HRESULT End() { return end_(); }

  // A new control made by the DLL's class factory.
  static ComPtr<IQZPOS> NewControl();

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
  static inline QzSimTerminalSeenFn seen_ = nullptr;
  static inline QzSimLastAnswerFrameAgeFn age_ = nullptr;
};

// Selects the bench's box on `pos` as a cashier's program does: a device
// search, then the box's list entry (for a report box, the storage box first,
// so that its messages have a request file). True when the selection
// answered the box's name.
bool SelectBenchBox(IQZPOS* pos, int box);

}  // namespace qz::win32::test
