// Orvalin with the real 64-bit control: the simulated-box DLL's class
// factory registered in process, so that the form's control, created by its
// class identifier, is one of the DLL's, and a bench of the DLL puts a box
// with a company's terminal behind it.
#pragma once

#include <windows.h>

#include "tests/win/orvalin/host_fixture.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {

class OrvalinOnABench : public OrvalinTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(SimControlDll::Load()); }
  void SetUp() override;
  void TearDown() override;

  // Begins a bench of `box` with `company`'s terminal (its model and fault),
  // then starts the form: its start-up clicks search and select entry 1;
  // for a report box, listed after the storage box its messages go through,
  // entry 2 is selected next. Fails the test when a step fails.
  void StartOnBox(int box, int company, int model, int fault, UINT answer_delay_ms = 50);
  // Starts the form with no box plugged in.
  void StartWithoutBox();
  // The form's control, as the host holds it.
  ComPtr<IQZPOS> Control() const;

 private:
  DWORD cookie_ = 0;
  bool bench_ = false;
};

}  // namespace qz::win32::test
