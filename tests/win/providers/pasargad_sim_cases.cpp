// Pasargad's own case through COM: the cancel of the transaction called from
// the host's timer while a purchase waits, as the sample host's "Cancel
// Transaction" button does.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

// The host's timer, on the host's thread, cancels the transaction while a
// purchase waits.
IQZPOS* g_control = nullptr;
int g_calls = 0;
VARIANT_BOOL g_nested = VARIANT_FALSE;
void CALLBACK CancelTransactionTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ++g_calls;
  if (g_control) {
    EXPECT_EQ(g_control->Pasargad_Cancel_Transaction(1, 1, &g_nested), S_OK);
  }
}

using PasargadCancelTransactionThroughCom = ProviderThroughCom;

// The call runs at once inside the wait, and the purchase goes on to its
// answer.
TEST_P(PasargadCancelTransactionThroughCom, CalledFromTheHostsTimerDuringTheWait) {
  const ProviderCase& pasargad = ProviderCaseNamed("pasargad");
  Start(pasargad, 0);
  g_control = pos_.Get();
  g_calls = 0;
  g_nested = VARIANT_FALSE;
  ASSERT_NE(::SetTimer(nullptr, 0, 50, &CancelTransactionTimer), 0u);
  VARIANT_BOOL res = VARIANT_FALSE;
  EXPECT_EQ(pasargad.buy(pos_.Get(), 1500, &res), S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  g_control = nullptr;
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_nested, VARIANT_TRUE);
  // The purchase and the 47 bytes sent again, which are no request.
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 2u);
  EXPECT_EQ(seen.purchases, 1u);
  const ResultRead r = pasargad.read(pos_.Get());
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, pasargad.success);
  EXPECT_EQ(r.fields[field::pasargad::kStatus], u"000");
}

INSTANTIATE_TEST_SUITE_P(Boxes, PasargadCancelTransactionThroughCom,
                         testing::Values(QzSimFeatureBox), BoxName);

}  // namespace
}  // namespace qz::win32::test
