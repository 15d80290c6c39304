// Mabna Card requests end to end through COM, in the simulated-box variant of
// the control, on the three box kinds: the request travels through the
// selected box to the simulated terminal, the control waits on its message
// loop through the terminal's acknowledgement, and the record's thirteen
// fields and message are read back, early-bound and through IDispatch. A
// wait that only a cancel ends is ended by the host's timer.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "control/providers/common/companies.h"
#include "control/providers/mabna/mabna_provider.h"
#include "tests/sim/terminals/mabna_terminal.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/host_texts.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي کافي نمي باشد";
constexpr char16_t kCancelWait[] = u"Cancel Wait";
constexpr char16_t kPurchase[] = u"خريد";

// R_Mabna_Card's thirteen in-out texts, in order.
enum Field {
  kApplicationName, kMessageType, kApplicationCode, kSwitchCode, kTerminalId, kAmount, kStan, kPan, kTime,
  kDate, kTrace, kApproval, kSerial, kFieldCount
};

class MabnaThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 protected:
  void Start(sim::MabnaFault fault = sim::MabnaFault::None) {
    ASSERT_TRUE(StartBench(GetParam(), static_cast<int>(kMabnaProvider.company), 0, static_cast<int>(fault)));
  }
  VARIANT_BOOL Buy(long amount) {
    Bstr text(u"abc");
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->Mabna_Card(1, 0, 123, amount, 1, text.Get(), 1, &res), S_OK);
    return res;
  }
  std::u16string ReadBack(HostTexts<kFieldCount>& t) {
    BSTR res = nullptr;
    EXPECT_EQ(pos_->R_Mabna_Card(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], t[12],
                                 &res),
              S_OK);
    return Bstr::Attach(res).Text();
  }
};

TEST_P(MabnaThroughCom, PurchaseIsAnsweredAndReadBack) {
  Start();
  EXPECT_EQ(Buy(5000), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "5000");

  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kSuccess);
  EXPECT_EQ(t.Text(kMessageType), kPurchase);
  EXPECT_EQ(t.Text(kApplicationCode), u"00");
  EXPECT_EQ(t.Text(kSwitchCode), u"00");
  EXPECT_EQ(t.Text(kTerminalId), u"00000123");
  EXPECT_EQ(t.Text(kAmount), u"000000005000");
  EXPECT_EQ(t.Text(kStan), u"000001");
  EXPECT_EQ(t.Text(kTrace), u"123456789012");
  EXPECT_EQ(t.Text(kSerial), u"PS0000012345");
}

TEST_P(MabnaThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::MabnaFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kDecline);
  EXPECT_EQ(t.Text(kSwitchCode), u"51");
}

TEST_P(MabnaThroughCom, SwitchCodeWithoutARowWaitsUntilTheHostsTimerCancels) {
  Start(sim::MabnaFault::UnknownSwitch);
  const HostCancelTimer cancel(pos_.Get(), 1500, &IQZPOS::Mabna_Cancel);
  ASSERT_TRUE(cancel.started());
  EXPECT_EQ(Buy(5000), VARIANT_TRUE);
  EXPECT_EQ(cancel.fired(), 1);
  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kCancelWait);
  EXPECT_EQ(t.Text(kSwitchCode), u"02");  // the record's fields were stored
}

// Through IDispatch, as a script host calls them, in the older layout.
TEST_P(MabnaThroughCom, OlderLayoutAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  ASSERT_EQ(InvokeMethod(disp.Get(), DispIdOf(disp.Get(), L"Set_Mabna_Version"), {I2Arg(0)}), S_OK);
  Bstr terminal(u"123"), amount(u"98000"), trans(u"1"), text(u"receipt");
  Variant ret;
  ASSERT_EQ(InvokeMethod(disp.Get(), DispIdOf(disp.Get(), L"Mabna_Card3"),
                         {I2Arg(1), I2Arg(0), TextArg(terminal), TextArg(amount), TextArg(trans), TextArg(text),
                          I2Arg(1)},
                         &ret),
            S_OK);
  ASSERT_EQ(ret.Get().vt, VT_BOOL);
  EXPECT_EQ(ret.Get().boolVal, VARIANT_TRUE);
  // The terminal read the older layout as a purchase.
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_Mabna_Card"), kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  EXPECT_EQ(r.texts[kMessageType], kPurchase);
  EXPECT_EQ(r.texts[kAmount], u"000000098000");
  ASSERT_EQ(pos_->Set_Mabna_Version(310), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Boxes, MabnaThroughCom, testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox),
                         [](const testing::TestParamInfo<int>& info) { return BoxCaseName(info.param); });

}  // namespace
}  // namespace qz::win32::test
