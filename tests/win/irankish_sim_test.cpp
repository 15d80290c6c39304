// Iran Kish purchases end to end through COM, in the simulated-box variant of
// the control, on each kind of box: a purchase answered by the simulated
// terminal and read back early-bound, a decline, a wait that a timer of the
// host cancels, IranKish_Buy2 and R_IranKish_Buy through IDispatch, and the
// two settings methods.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "control/providers/common/companies.h"
#include "control/providers/irankish/irankish_provider.h"
#include "tests/sim/terminals/irankish_terminal.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/host_texts.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";
constexpr char16_t kDecline[] = u"موجودي کافي نيست";
constexpr char16_t kCancelWait[] = u"Cancel Wait";

// R_IranKish_Buy's ten in-out texts, in order.
enum Field {
  kTracking, kRrn, kResponseCode, kSn, kDate, kTime, kAmount, kAcceptor, kTerminal, kCard, kFieldCount
};

struct Result {
  HRESULT hr = E_FAIL;
  std::u16string res;
  std::array<std::u16string, kFieldCount> fields;
};

class IranKishThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 protected:
  int Box() const { return GetParam(); }

  void Start(sim::IranKishFault fault = sim::IranKishFault::None) {
    ASSERT_TRUE(StartBench(Box(), static_cast<int>(kIranKishProvider.company), 0, static_cast<int>(fault)));
  }

  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    Bstr serial(u"123"), terminal(u"456"), acceptor(u"789");
    EXPECT_EQ(pos_->IranKish_Buy(1, amount, serial.Get(), terminal.Get(), acceptor.Get(), 1, &res), S_OK);
    return res;
  }

  Result ReadBack() {
    HostTexts<kFieldCount> t;
    Bstr res;
    Result r;
    r.hr = pos_->R_IranKish_Buy(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], res.Put());
    for (int i = 0; i < kFieldCount; ++i) r.fields[i] = t.Text(i);
    r.res = res.Text();
    return r;
  }
};

TEST_P(IranKishThroughCom, PurchaseIsAnsweredByTheTerminalAndReadBack) {
  Start();
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "1500");

  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kSuccess);
  EXPECT_EQ(r.fields[kTracking], u"000123456789");
  EXPECT_EQ(r.fields[kResponseCode], u"00");
  EXPECT_EQ(r.fields[kSn], u"123");
  EXPECT_EQ(r.fields[kDate], u"2024/08/02");
  EXPECT_EQ(r.fields[kTime], u"10:20:30");
  EXPECT_EQ(r.fields[kAmount], u"000000001500");
  EXPECT_EQ(r.fields[kAcceptor], u"789");
  EXPECT_EQ(r.fields[kTerminal], u"456");
  EXPECT_EQ(r.fields[kCard], u"603799******1234");
}

TEST_P(IranKishThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::IranKishFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kDecline);
  EXPECT_EQ(r.fields[kResponseCode], u"51");
  EXPECT_EQ(r.fields[kCard], u" ");
  EXPECT_EQ(r.fields[kDate], u"");
}

TEST_P(IranKishThroughCom, WaitWithoutAnswerEndsWithACancelFromTheHostsTimer) {
  // The terminal's answer is never complete: only a cancel ends the wait.
  Start(sim::IranKishFault::ShortAnswer);
  const HostCancelTimer cancel(pos_.Get(), 2500, &IQZPOS::IranKish_Cancel);
  ASSERT_TRUE(cancel.started());
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  EXPECT_EQ(cancel.fired(), 1);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kCancelWait);
  EXPECT_EQ(r.fields[kResponseCode], u"");  // emptied when the request went out
}

// Through IDispatch: IranKish_Buy2 with texts, then R_IranKish_Buy with its
// in-out texts by reference.
TEST_P(IranKishThroughCom, PurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  const DISPID buy2 = DispIdOf(disp.Get(), L"IranKish_Buy2");
  const DISPID result = DispIdOf(disp.Get(), L"R_IranKish_Buy");
  EXPECT_EQ(buy2, 259);
  EXPECT_EQ(result, 222);
  // DeviceNO, Amount, SerialNO, TerminalID, ReceiptionID, PortNO.
  const Bstr amount(u"98000"), serial(u"SN7"), terminal(u"T8"), acceptor(u"A9");
  Variant ret;
  ASSERT_EQ(InvokeMethod(disp.Get(), buy2,
                         {I2Arg(1), TextArg(amount), TextArg(serial), TextArg(terminal), TextArg(acceptor), I2Arg(1)},
                         &ret),
            S_OK);
  ASSERT_EQ(ret.Get().vt, VT_BOOL);
  EXPECT_EQ(ret.Get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), result, kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  EXPECT_EQ(r.texts[kSn], u"SN7");
  EXPECT_EQ(r.texts[kTerminal], u"T8");
  EXPECT_EQ(r.texts[kAcceptor], u"A9");
  EXPECT_EQ(r.texts[kAmount], u"000000098000");
}

std::string CaseName(const testing::TestParamInfo<int>& info) { return BoxCaseName(info.param); }

INSTANTIATE_TEST_SUITE_P(Boxes, IranKishThroughCom,
                         testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox), CaseName);

using IranKishSettingsThroughCom = IranKishThroughCom;

// The settings store the ids for POS_Send and answer at once; a purchase
// method still sends the ids it is given.
TEST_P(IranKishSettingsThroughCom, StoredIdsLeaveThePurchaseMethodsOwnIds) {
  Start();
  Bstr s(u"S1"), t(u"T1"), a(u"A1");
  VARIANT_BOOL res = VARIANT_FALSE;
  EXPECT_EQ(pos_->IranKish_Initial(s.Get(), t.Get(), a.Get(), &res), S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  EXPECT_EQ(pos_->Irankish_Setting(s.Get(), t.Get(), a.Get()), S_OK);
  EXPECT_EQ(pos_->IranKish_Initial(s.Get(), t.Get(), a.Get(), nullptr), E_POINTER);

  EXPECT_EQ(Buy(700), VARIANT_TRUE);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kSuccess);
  EXPECT_EQ(r.fields[kSn], u"123");
  EXPECT_EQ(r.fields[kTerminal], u"456");
}

INSTANTIATE_TEST_SUITE_P(Boxes, IranKishSettingsThroughCom, testing::Values(QzSimFeatureBox), CaseName);

}  // namespace
}  // namespace qz::win32::test
