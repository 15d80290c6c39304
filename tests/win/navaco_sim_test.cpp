// NavaCo purchases end to end through COM, in the simulated-box variant of
// the control, on the three box kinds: the ENQ and the request travel through
// the selected box to the simulated terminal, the control waits on its
// message loop, and the answer's ten fields and message are read back,
// early-bound and through IDispatch. A wait that only a cancel ends is ended
// by the host's timer.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "control/providers/common/companies.h"
#include "control/providers/navaco/navaco_provider.h"
#include "tests/sim/terminals/navaco_terminal.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/host_texts.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش موفق";
constexpr char16_t kDecline[] = u"موجودي کافي نمي باشد";
constexpr char16_t kCancelWait[] = u"Cancel Wait";

// R_NavaCo's ten in-out texts, in order.
enum Field { kTransCode, kStan, kRrn, kTerminal, kMerchant, kPan, kAmount, kDat, kTim, kStatus, kFieldCount };

class NavacoThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 protected:
  void Start(sim::NavacoFault fault = sim::NavacoFault::None) {
    ASSERT_TRUE(StartBench(GetParam(), static_cast<int>(kNavacoProvider.company), 0, static_cast<int>(fault)));
  }
  VARIANT_BOOL Buy(const wchar_t* amount) {
    Bstr a(amount), m(u"shop"), c(u"cust");
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->NavaCo(a.Get(), m.Get(), c.Get(), 1, &res), S_OK);
    return res;
  }
  std::u16string ReadBack(HostTexts<kFieldCount>& t) {
    BSTR res = nullptr;
    EXPECT_EQ(pos_->R_NavaCo(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], &res), S_OK);
    return Bstr::Attach(res).Text();
  }
};

TEST_P(NavacoThroughCom, PurchaseIsAnsweredAndReadBack) {
  Start();
  EXPECT_EQ(Buy(L"1500"), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 2u);  // the ENQ and the request
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "1500");

  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kSuccess);
  EXPECT_EQ(t.Text(kTransCode), u"0");
  EXPECT_EQ(t.Text(kStan), u"123456");
  EXPECT_EQ(t.Text(kRrn), u"987654321098");
  EXPECT_EQ(t.Text(kAmount), u"1500");
  EXPECT_EQ(t.Text(kPan), u"603799******1234");
  EXPECT_EQ(t.Text(kStatus), u"1");
}

TEST_P(NavacoThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::NavacoFault::Decline);
  EXPECT_EQ(Buy(L"2500"), VARIANT_TRUE);
  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kDecline);
  EXPECT_EQ(t.Text(kTransCode), u"51");
}

TEST_P(NavacoThroughCom, CodeWithoutARowWaitsUntilTheHostsTimerCancels) {
  Start(sim::NavacoFault::UnknownCode);
  const HostCancelTimer cancel(pos_.Get(), 3000, &IQZPOS::Navaco_Cancel);
  ASSERT_TRUE(cancel.started());
  EXPECT_EQ(Buy(L"1500"), VARIANT_TRUE);
  EXPECT_EQ(cancel.fired(), 1);
  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(t), kCancelWait);
  EXPECT_EQ(t.Text(kTransCode), u"2");  // the answer's fields were stored
}

// Through IDispatch, as a script host calls them.
TEST_P(NavacoThroughCom, PurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  Bstr amount(u"98000"), text(u"receipt");
  Variant ret;
  ASSERT_EQ(InvokeMethod(disp.Get(), DispIdOf(disp.Get(), L"NavaCo"),
                         {TextArg(amount), TextArg(text), TextArg(text), I2Arg(1)}, &ret),
            S_OK);
  ASSERT_EQ(ret.Get().vt, VT_BOOL);
  EXPECT_EQ(ret.Get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_NavaCo"), kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  EXPECT_EQ(r.texts[kAmount], u"98000");
  EXPECT_EQ(r.texts[kMerchant], u"M00098765");
}

INSTANTIATE_TEST_SUITE_P(Boxes, NavacoThroughCom, testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox),
                         [](const testing::TestParamInfo<int>& info) { return BoxCaseName(info.param); });

}  // namespace
}  // namespace qz::win32::test
