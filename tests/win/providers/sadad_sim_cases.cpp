// Sadad's own cases through COM: a host that closes the control and lets it
// go from a timer while a purchase waits; and a bench that names no company
// with a simulated terminal.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "control/providers/sadad/sadad_provider.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

using Param = std::tuple<int, int>;  // box, terminal model

class SadadWaitEndedThroughCom : public SimBenchTest, public testing::WithParamInterface<Param> {};

// The purchase returns to its caller, and the control goes once the call is
// over.
IOleObject* g_closing = nullptr;
void CALLBACK CloseTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (!g_closing) return;
  EXPECT_EQ(g_closing->Close(OLECLOSE_NOSAVE), S_OK);
  g_closing->Release();
  g_closing = nullptr;
}

TEST_P(SadadWaitEndedThroughCom, ControlClosedAndReleasedDuringTheWaitReturnsToItsCaller) {
  const int model = std::get<1>(GetParam());
  // Bytes that are no answer: the wait goes on until something ends it.
  ASSERT_TRUE(StartBench(std::get<0>(GetParam()), static_cast<int>(kSadadProvider.company), model,
                         FaultOf(sim::SadadFault::Garbage)));
  ASSERT_EQ(pos_->Sadad_POS_Type(static_cast<short>(model)), S_OK);
  ComPtr<IOleObject> ole;
  ASSERT_EQ(pos_.As(ole), S_OK);
  g_closing = ole.Detach();
  // The caller's own reference goes as well: only the call holds the control.
  IQZPOS* pos = pos_.Detach();
  pos->Release();
  ASSERT_NE(::SetTimer(nullptr, 0, 2500, &CloseTimer), 0u);
  VARIANT_BOOL res = VARIANT_FALSE;
  EXPECT_EQ(pos->Sadad_Buy(1, 1500, 7, 1, 1, &res), S_OK);
  EXPECT_EQ(g_closing, nullptr);
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
}

std::string CaseName(const testing::TestParamInfo<Param>& info) {
  return BoxCaseName(std::get<0>(info.param)) + "_model" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Boxes, SadadWaitEndedThroughCom,
                         testing::Combine(testing::Values(QzSimFeatureBox, QzSimReportBox,
                                                          QzSimStorageBox),
                                          testing::Values(1, 2)),
                         CaseName);

// Refused rather than run with nothing behind its box.
using SimBench = SimBenchTest;
TEST_F(SimBench, BoxWithoutACompanysTerminalIsRefused) {
  for (int company : {0, -1, 13}) {
    const QzSimSetup setup{QzSimFeatureBox, company, 1, 0, 50};
    EXPECT_EQ(Begin(setup), E_INVALIDARG) << company;
  }
  const QzSimSetup sadad{QzSimFeatureBox, static_cast<int>(kSadadProvider.company), 1, 0, 50};
  EXPECT_EQ(Begin(sadad), S_OK);
}

}  // namespace
}  // namespace qz::win32::test
