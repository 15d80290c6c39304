// Pardakht Novin Arian purchases of both forms end to end through COM, in the
// simulated-box variant of the control, on the three box kinds: the request
// (or the handshake and the purchase frame) travels through the selected box
// to the simulated terminal, and the answer's fields, codes and message are
// read back, early-bound and through IDispatch. A wait that only a cancel
// ends is ended by the host's timer.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "control/providers/arian/arian_provider.h"
#include "control/providers/common/companies.h"
#include "tests/sim/terminals/arian_terminal.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/host_texts.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي حساب کافي نيست - تراکنش لغو شد ";
constexpr char16_t kCancelWait[] = u"Cancel Wait";

// R_Pardakht_Novin_Buy's eight in-out texts, in order.
enum Field {
  kResponseCode, kActionCode, kRrn, kTerminalId, kCardNumber, kTransactionTerminal, kDateTime, kAmount, kFieldCount
};

class ArianThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 protected:
  void Start(sim::ArianFault fault = sim::ArianFault::None) {
    ASSERT_TRUE(StartBench(GetParam(), static_cast<int>(kArianProvider.company), 0, static_cast<int>(fault)));
  }
  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->PardakhtNovinArian(1, amount, 1, &res), S_OK);
    return res;
  }
  std::u16string ReadBack(HostTexts<kFieldCount>& t) {
    BSTR res = nullptr;
    EXPECT_EQ(pos_->R_Pardakht_Novin_Buy(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], &res), S_OK);
    return Bstr::Attach(res).Text();
  }
};

TEST_P(ArianThroughCom, FirstFormIsAnsweredAndReadBack) {
  Start();
  EXPECT_EQ(Buy(15000), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "15000");

  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kSuccess);
  EXPECT_EQ(t.Text(kResponseCode), u"0");
  EXPECT_EQ(t.Text(kActionCode), u"2");
  EXPECT_EQ(t.Text(kRrn), u"123456789012");
  EXPECT_EQ(t.Text(kTerminalId), u"12345678");
  EXPECT_EQ(t.Text(kCardNumber), u"603799******7890");
  EXPECT_EQ(t.Text(kTransactionTerminal), u"000123");
  EXPECT_EQ(t.Text(kDateTime), u"14030512102030");
  EXPECT_EQ(t.Text(kAmount), u"15000");
}

TEST_P(ArianThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::ArianFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kDecline);
  EXPECT_EQ(t.Text(kResponseCode), u"51");
}

TEST_P(ArianThroughCom, CodeWithoutARowWaitsUntilTheHostsTimerCancels) {
  Start(sim::ArianFault::UnknownCode);
  const HostCancelTimer cancel(pos_.Get(), 3000, &IQZPOS::PardakhtNovin_Cancel);
  ASSERT_TRUE(cancel.started());
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  EXPECT_EQ(cancel.fired(), 1);
  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kCancelWait);
  EXPECT_EQ(t.Text(kResponseCode), u"45");  // the answer's fields were stored
}

// The second form through IDispatch, as a script host calls it: the
// handshake, the purchase frame, then the result method late-bound too.
TEST_P(ArianThroughCom, SecondFormAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  Bstr amount(u"98000");
  Variant ret;
  ASSERT_EQ(InvokeMethod(disp.Get(), DispIdOf(disp.Get(), L"Pardakht_Novin_Arian2"),
                         {I2Arg(1), TextArg(amount), I2Arg(1)}, &ret),
            S_OK);
  ASSERT_EQ(ret.Get().vt, VT_BOOL);
  EXPECT_EQ(ret.Get().boolVal, VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 2u);  // the handshake and the purchase frame
  EXPECT_EQ(seen.amount, "98000");

  const InOutTextsCall r =
      InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_Pardakht_Novin_Buy"), kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  EXPECT_EQ(r.texts[kAmount], u"98000");
  EXPECT_EQ(r.texts[kActionCode], u"2");
}

INSTANTIATE_TEST_SUITE_P(Boxes, ArianThroughCom, testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox),
                         [](const testing::TestParamInfo<int>& info) { return BoxCaseName(info.param); });

}  // namespace
}  // namespace qz::win32::test
