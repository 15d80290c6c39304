// Asan Pardakht purchases end to end through COM, in the simulated-box
// variant of the control: the box is found and selected by the device
// search, the request line travels to the simulated terminal through the box
// (a feature-report box, a report-model box with its storage box, or a
// storage box alone), and the answer's fields are read back, early-bound and
// through IDispatch. A wait with no answer ends when a timer of the host
// cancels it.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "control/providers/asan/asan_provider.h"
#include "control/providers/common/companies.h"
#include "tests/sim/terminals/asan_terminal.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي کافي نيست";
constexpr char16_t kCancelWait[] = u"Cancel Wait";

// R_AsanPardakht_Buy's nine in-out texts, in order.
enum Field {
  kResponseCode, kAmount, kRrn, kTraceNo, kDateTime, kMerchantId, kTerminalId, kCardNumber, kMessageId,
  kFieldCount
};

struct Result {
  HRESULT hr = E_FAIL;
  std::u16string res;
  std::array<std::u16string, kFieldCount> fields;
};

class AsanThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 protected:
  void Start(sim::AsanFault fault = sim::AsanFault::None) {
    QzSimSetup setup{GetParam(), static_cast<int>(kAsanProvider.company), 0, static_cast<int>(fault), 50};
    ASSERT_EQ(Begin(setup), S_OK);
    pos_ = SimControlDll::NewControl();
    ASSERT_TRUE(pos_);
    ASSERT_EQ(pos_->Check_Interval(100), S_OK);
    ASSERT_TRUE(SelectBenchBox(pos_.Get(), GetParam()));
  }
  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->Asanpardakht_Buy(1, amount, 10, 11, 1, &res), S_OK);
    return res;
  }
  Result ReadBack() {
    std::array<BSTR, kFieldCount> texts{};
    for (BSTR& t : texts) t = ::SysAllocString(L"host");
    BSTR res = nullptr;
    Result r;
    r.hr = pos_->R_AsanPardakht_Buy(&texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5], &texts[6],
                                    &texts[7], &texts[8], &res);
    for (int i = 0; i < kFieldCount; ++i) r.fields[i] = Bstr::Attach(texts[i]).Text();
    r.res = Bstr::Attach(res).Text();
    return r;
  }
};

TEST_P(AsanThroughCom, PurchaseIsAnsweredByTheTerminalAndReadBack) {
  Start();
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);
  EXPECT_EQ(seen.purchases, 1u);  // its line and check read as sent
  EXPECT_EQ(seen.amount, "1500");

  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kSuccess);
  EXPECT_EQ(r.fields[kResponseCode], u"0");
  EXPECT_EQ(r.fields[kAmount], u"1500");
  EXPECT_EQ(r.fields[kRrn], u"123456789012");
  EXPECT_EQ(r.fields[kTraceNo], u"654321");
  EXPECT_EQ(r.fields[kMerchantId], u"987654321");
  EXPECT_EQ(r.fields[kTerminalId], u"12345678");
  EXPECT_EQ(r.fields[kCardNumber], u"6037991234567890");
  EXPECT_EQ(r.fields[kMessageId], u"10");
}

TEST_P(AsanThroughCom, WaitWithoutAnAnswerEndsWithACancelFromTheHostsTimer) {
  // An answer whose fields never end: only a cancel ends the wait.
  Start(sim::AsanFault::Unterminated);
  const HostCancelTimer cancel(pos_.Get(), 2500, &IQZPOS::Asan_Cancel);
  ASSERT_TRUE(cancel.started());
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  EXPECT_EQ(cancel.fired(), 1);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kCancelWait);
  EXPECT_EQ(r.fields[kResponseCode], u"0");  // the fields read before the wait ended
}

std::string CaseName(const testing::TestParamInfo<int>& info) { return BoxCaseName(info.param); }

INSTANTIATE_TEST_SUITE_P(Boxes, AsanThroughCom, testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox),
                         CaseName);

// On the feature box alone: a decline, and the text form through IDispatch
// answered with another message number.
using AsanOnTheFeatureBox = AsanThroughCom;

TEST_P(AsanOnTheFeatureBox, DeclineGivesThePersianMessage) {
  Start(sim::AsanFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kDecline);
  EXPECT_EQ(r.fields[kResponseCode], u"51");
}

TEST_P(AsanOnTheFeatureBox, PurchaseAndReadBackThroughIDispatch) {
  Start(sim::AsanFault::WrongMessageId);
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  const DISPID buy2 = DispIdOf(disp.Get(), L"Asanpardakht_Buy2");
  const DISPID result = DispIdOf(disp.Get(), L"R_AsanPardakht_Buy");
  EXPECT_EQ(buy2, 245);
  EXPECT_EQ(result, 225);
  VARIANT_BOOL bought = VARIANT_FALSE;
  ASSERT_EQ(InvokeTextPurchase(disp.Get(), buy2, u"98000", u"12", u"3", 1, &bought), S_OK);
  EXPECT_EQ(bought, VARIANT_TRUE);  // a mismatch ends the wait too
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");
  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), result, kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, u"Message ID PC is: 12 ,but Message ID that POS send to PC is: 129");
  EXPECT_EQ(r.texts[kAmount], u"98000");
  EXPECT_EQ(r.texts[kMessageId], u"129");
}

INSTANTIATE_TEST_SUITE_P(FeatureBox, AsanOnTheFeatureBox, testing::Values(QzSimFeatureBox), CaseName);

}  // namespace
}  // namespace qz::win32::test
