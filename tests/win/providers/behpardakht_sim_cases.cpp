// Behpardakht's own case through COM: in protocol 1, a ready query that
// nothing answers gives False after about a second, and no purchase goes
// out.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/sim/terminals/behpardakht_terminal.h"
#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

using BehpardakhtReadyQuery = ProviderThroughCom;

TEST_P(BehpardakhtReadyQuery, UnansweredQueryGivesFalseAfterAboutASecond) {
  const ProviderCase& behpardakht = ProviderCaseNamed("behpardakht_protocol_1");
  Start(behpardakht, FaultOf(sim::BehpardakhtFault::NoAck));
  const ULONGLONG start = ::GetTickCount64();
  VARIANT_BOOL res = VARIANT_TRUE;
  EXPECT_EQ(behpardakht.buy(pos_.Get(), 1500, &res), S_OK);
  EXPECT_EQ(res, VARIANT_FALSE);
  const ULONGLONG spent = ::GetTickCount64() - start;
  EXPECT_GE(spent, 900u);
  EXPECT_LT(spent, 5000u);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);  // only the query
  EXPECT_EQ(seen.purchases, 0u);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BehpardakhtReadyQuery,
                         testing::Values(QzSimFeatureBox, QzSimStorageBox),
                         [](const testing::TestParamInfo<int>& info) {
                           return BoxCaseName(info.param) + "_protocol1";
                         });

}  // namespace
}  // namespace qz::win32::test
