// What the provider suites over the simulated-box DLL share besides the
// IDispatch calls (dispatch_call.h), the host's cancel timer
// (cancel_timer.h) and the host's texts with a result method's outcome
// called early-bound (host_texts.h): a test per box kind whose control has
// selected the bench's box (for a company, or for a provider's row of
// provider_cases.h), and a purchase called by name through IDispatch.
// Header-only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "win32/com_util.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/host_texts.h"
#include "tests/win/support/provider_cases.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {

// Invokes a purchase by name with its arguments in parameter order; its
// Boolean result (VARIANT_FALSE, and a failure, when the call failed).
inline VARIANT_BOOL InvokePurchase(IDispatch* disp, const wchar_t* name,
                                   std::vector<VARIANT> args) {
  Variant ret;
  const HRESULT hr = InvokeMethod(disp, DispIdOf(disp, name), std::move(args), &ret);
  EXPECT_EQ(hr, S_OK) << name;
  if (hr != S_OK) return VARIANT_FALSE;
  EXPECT_EQ(ret.Get().vt, VT_BOOL) << name;
  return ret.Get().boolVal;
}

// A case on one kind of box (a QzSimBox), with the company's simulated
// terminal behind it.
class ProviderThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 protected:
  // Begins the bench and makes a control that has selected its box.
  void Start(int company, int fault, int model = 0) {
    ASSERT_TRUE(StartBench(GetParam(), company, model, fault));
  }
  // The same for a provider's row (provider_cases.h): its company and
  // terminal model, then its settings.
  void Start(const ProviderCase& c, int fault) {
    Start(c.company, fault, c.model);
    ASSERT_TRUE(pos_);
    ASSERT_EQ(c.prepare(pos_.Get()), S_OK);
  }
  ComPtr<IDispatch> Dispatch() {
    ComPtr<IDispatch> disp;
    EXPECT_EQ(pos_.As(disp), S_OK);
    return disp;
  }
};

inline std::string BoxName(const testing::TestParamInfo<int>& info) {
  return BoxCaseName(info.param);
}
inline const auto kSimBoxes = testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox);

}  // namespace qz::win32::test
