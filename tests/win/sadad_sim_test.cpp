// Sadad purchases end to end through COM, in the simulated-box variant of
// the control: the box is found and selected by the device search, the
// request travels to the simulated terminal through the box (a feature-report
// box, a report-model box with its storage box, or a storage box alone), the
// control waits on its message loop while the terminal works, and the
// answer's fields and message are read back, early-bound and through
// IDispatch. A wait with no answer ends when a timer of the host cancels it.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>

#include "control/providers/common/companies.h"
#include "control/providers/sadad/sadad_provider.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/sadad_calls.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي کافي نيست51";
constexpr char16_t kCancelWait[] = u"Cancel Wait";

using Result = SadadResult;

using Param = std::tuple<int, int>;  // box, terminal model

class SadadThroughCom : public SimBenchTest, public testing::WithParamInterface<Param> {
 protected:
  int Box() const { return std::get<0>(GetParam()); }
  int Model() const { return std::get<1>(GetParam()); }

  // A bench with this case's box and terminal, and a control that has
  // selected the box.
  void Start(sim::SadadFault fault = sim::SadadFault::None) {
    ASSERT_TRUE(StartBench(Box(), static_cast<int>(kSadadProvider.company), Model(), static_cast<int>(fault)));
    ASSERT_EQ(pos_->Sadad_POS_Type(static_cast<short>(Model())), S_OK);
  }

  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->Sadad_Buy(1, amount, 7, 1, 1, &res), S_OK);
    return res;
  }

  Result ReadBack() { return ReadSadadResult(pos_.Get()); }
};

TEST_P(SadadThroughCom, PurchaseIsAnsweredByTheTerminalAndReadBack) {
  Start();
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.requests, Model() == 1 ? 2u : 1u);  // model 1 asks its status first
  EXPECT_EQ(seen.amount, "1500");

  const Result r = ReadBack();
  ExpectTerminalSuccess(r, u"0000000001500");
  // Date and time of the purchase come from the machine's clock.
  EXPECT_FALSE(r.fields[kTransactionDate].empty());
  EXPECT_NE(r.fields[kTransactionDate], u"host");
  EXPECT_NE(r.fields[kTransactionTime].find(u':'), std::u16string::npos);
}

TEST_P(SadadThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::SadadFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kDecline);
  EXPECT_EQ(r.fields[kResponseCode], u"-1");
}

using SadadWaitEndedThroughCom = SadadThroughCom;

TEST_P(SadadWaitEndedThroughCom, WaitWithoutAnswerEndsWithACancelFromTheHostsTimer) {
  // The terminal answers with bytes that are no answer: only a cancel ends
  // the wait.
  Start(sim::SadadFault::Garbage);
  // The host's timer, on the host's thread, cancels while the control waits.
  const HostCancelTimer cancel(pos_.Get(), 2500);
  ASSERT_TRUE(cancel.started());
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  EXPECT_EQ(cancel.fired(), 1);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kCancelWait);
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
}

// A host that closes the control and lets it go from a timer while a
// purchase waits: the purchase returns to its caller, and the control goes
// once the call is over.
IOleObject* g_closing = nullptr;
void CALLBACK CloseTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (!g_closing) return;
  EXPECT_EQ(g_closing->Close(OLECLOSE_NOSAVE), S_OK);
  g_closing->Release();
  g_closing = nullptr;
}

TEST_P(SadadWaitEndedThroughCom, ControlClosedAndReleasedDuringTheWaitReturnsToItsCaller) {
  Start(sim::SadadFault::Garbage);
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

// Through IDispatch, as a script host calls it: Sadad_Buy2 with texts, then
// R_Sadad_Buy with its in-out texts passed by reference.
TEST_P(SadadThroughCom, PurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  const DISPID buy2 = DispIdOf(disp.Get(), L"Sadad_Buy2");
  const DISPID result = DispIdOf(disp.Get(), L"R_Sadad_Buy");
  EXPECT_EQ(buy2, 246);
  EXPECT_EQ(result, 226);

  VARIANT_BOOL bought = VARIANT_FALSE;
  ASSERT_EQ(InvokeTextPurchase(disp.Get(), buy2, u"98000", u"12", u"3", 1, &bought), S_OK);
  EXPECT_EQ(bought, VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), result, kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  EXPECT_EQ(r.texts[kResponseCode], u"00");
  EXPECT_EQ(r.texts[kAmount], u"0000000098000");
  EXPECT_NE(r.texts[kCardNumber].find(u"6037991234567890"), std::u16string::npos);
}

std::string CaseName(const testing::TestParamInfo<Param>& info) {
  return BoxCaseName(std::get<0>(info.param)) + "_model" + std::to_string(std::get<1>(info.param));
}

const auto kBoxesAndModels =
    testing::Combine(testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox),
                     testing::Values(1, 2));
INSTANTIATE_TEST_SUITE_P(Boxes, SadadThroughCom, kBoxesAndModels, CaseName);
INSTANTIATE_TEST_SUITE_P(Boxes, SadadWaitEndedThroughCom, kBoxesAndModels, CaseName);

// A bench that names no company with a simulated terminal is refused rather
// than run with nothing behind its box.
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
