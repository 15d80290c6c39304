// Behpardakht purchases end to end through COM, in both protocols, in the
// simulated-box variant of the control: the box is found and selected by the
// device search, the request travels to the simulated terminal through the
// box (a feature-report box, a report-model box with its storage box, or a
// storage box alone), the control waits on its message loop while the
// terminal works, and the answer is read back by the three result methods,
// early-bound and through IDispatch. A wait with no result ends when a timer
// of the host cancels it.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>

#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/common/companies.h"
#include "tests/sim/terminals/behpardakht_terminal.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess1[] = u"تراکنش با موفقيت انجام شده است";
constexpr char16_t kSuccess3[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي حساب کافي نيست";
constexpr char16_t kCancelWait[] = u"Cancel Wait";

// R_BehPardakht's ten in-out texts, in order.
enum Field {
  kResponseCode, kTransactionSn, kAmount, kRrn, kTransDate, kTerminalId, kCardNumber, kTransTime,
  kShomareHesab, kTraceNumber, kFieldCount
};

struct Result {
  HRESULT hr = E_FAIL;
  std::u16string res;
  std::array<std::u16string, kFieldCount> fields;
};

std::array<BSTR, kFieldCount> HostTexts() {
  std::array<BSTR, kFieldCount> texts{};
  for (BSTR& t : texts) t = ::SysAllocString(L"host");
  return texts;
}

Result Collect(HRESULT hr, std::array<BSTR, kFieldCount>& texts, BSTR res) {
  Result r;
  r.hr = hr;
  for (int i = 0; i < kFieldCount; ++i) r.fields[i] = Bstr::Attach(texts[i]).Text();
  r.res = Bstr::Attach(res).Text();
  return r;
}

using Param = std::tuple<int, int>;  // box, protocol

class BehpardakhtThroughCom : public SimBenchTest, public testing::WithParamInterface<Param> {
 protected:
  int Box() const { return std::get<0>(GetParam()); }
  int Protocol() const { return std::get<1>(GetParam()); }
  const char16_t* Success() const { return Protocol() == 1 ? kSuccess1 : kSuccess3; }

  // A bench with this case's box and terminal, and a control that has
  // selected the box and speaks the terminal's protocol.
  void Start(sim::BehpardakhtFault fault = sim::BehpardakhtFault::None, int box = 0, int protocol = 0) {
    box = box ? box : Box();
    protocol = protocol ? protocol : Protocol();
    QzSimSetup setup{box, static_cast<int>(kBehpardakhtProvider.company), protocol, static_cast<int>(fault), 50};
    ASSERT_EQ(Begin(setup), S_OK);
    pos_ = SimControlDll::NewControl();
    ASSERT_TRUE(pos_);
    // A feature box is read once per poll: poll it more often than the
    // default second, so that the ready query is answered within its second.
    ASSERT_EQ(pos_->Check_Interval(100), S_OK);
    ASSERT_TRUE(SelectBenchBox(pos_.Get(), box));
    ASSERT_EQ(pos_->BehPardakht_Protochol(static_cast<short>(protocol)), S_OK);
  }

  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->Behpardakht_Buy(1, amount, 7, Bstr(u"thanks").Get(), 1, &res), S_OK);
    return res;
  }

  Result ReadAll() {
    auto texts = HostTexts();
    BSTR res = nullptr;
    const HRESULT hr = pos_->R_BehPardakht(&texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5],
                                           &texts[6], &texts[7], &texts[8], &texts[9], &res);
    return Collect(hr, texts, res);
  }
};

TEST_P(BehpardakhtThroughCom, PurchaseIsAnsweredAndReadBackByEachResultMethod) {
  Start();
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.requests, Protocol() == 1 ? 2u : 1u);  // protocol 1 asks whether it is ready first
  EXPECT_EQ(seen.amount, "1500");

  const Result all = ReadAll();
  ASSERT_EQ(all.hr, S_OK);
  EXPECT_EQ(all.res, Success());
  EXPECT_EQ(all.fields[kResponseCode], u"00");
  EXPECT_EQ(all.fields[kTransactionSn], u"123456");
  EXPECT_EQ(all.fields[kRrn], u"123456789012");
  EXPECT_EQ(all.fields[kTerminalId], u"12345678");
  EXPECT_EQ(all.fields[kAmount], Protocol() == 1 ? u"000000001500" : u"1500");
  EXPECT_EQ(all.fields[kTraceNumber], Protocol() == 1 ? u"0" : u"789012");

  // Nine texts, Response_Code first.
  {
    auto texts = HostTexts();
    BSTR res = nullptr;
    const HRESULT hr = pos_->R_BehPardakht_Buy2(&texts[0], &texts[1], &texts[2], &texts[3], &texts[4],
                                                &texts[5], &texts[6], &texts[7], &texts[8], &res);
    const Result r = Collect(hr, texts, res);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.res, Success());
    for (int i = 0; i < kTraceNumber; ++i) EXPECT_EQ(r.fields[i], all.fields[i]) << i;
    EXPECT_EQ(r.fields[kTraceNumber], u"host");  // not a parameter
  }
  // Eight texts, from Transaction_SN.
  {
    auto texts = HostTexts();
    BSTR res = nullptr;
    const HRESULT hr = pos_->R_BehPardakht_Buy(&texts[0], &texts[1], &texts[2], &texts[3], &texts[4],
                                               &texts[5], &texts[6], &texts[7], &res);
    const Result r = Collect(hr, texts, res);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.res, Success());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.fields[i], all.fields[i + 1]) << i;
  }
}

TEST_P(BehpardakhtThroughCom, WaitWithoutAResultEndsWithACancelFromTheHostsTimer) {
  // Protocol 1: an answer that never completes; protocol 3: a code without
  // a row. Only a cancel ends the wait.
  Start(Protocol() == 1 ? sim::BehpardakhtFault::ShortAnswer : sim::BehpardakhtFault::UnknownCode);
  const HostCancelTimer cancel(pos_.Get(), 2500, &IQZPOS::BehPardakht_Cancel);
  ASSERT_TRUE(cancel.started());
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  EXPECT_EQ(cancel.fired(), 1);
  const Result r = ReadAll();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kCancelWait);
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
}

std::string CaseName(const testing::TestParamInfo<Param>& info) {
  return BoxCaseName(std::get<0>(info.param)) + "_protocol" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Boxes, BehpardakhtThroughCom,
                         testing::Combine(testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox),
                                          testing::Values(1, 3)),
                         CaseName);

// On the feature box alone: a decline in each protocol, protocol 1's ready
// query that nothing answers, and the text forms through IDispatch.
using BehpardakhtOnTheFeatureBox = BehpardakhtThroughCom;

TEST_P(BehpardakhtOnTheFeatureBox, DeclineGivesThePersianMessage) {
  Start(sim::BehpardakhtFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  const Result r = ReadAll();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kDecline);
  EXPECT_EQ(r.fields[kResponseCode], u"51");
}

TEST_P(BehpardakhtOnTheFeatureBox, PurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  const DISPID protocol = DispIdOf(disp.Get(), L"BehPardakht_Protochol");
  const DISPID buy2 = DispIdOf(disp.Get(), L"Behpardakht_Buy2");
  const DISPID result = DispIdOf(disp.Get(), L"R_BehPardakht_Buy2");
  EXPECT_EQ(protocol, 264);
  EXPECT_EQ(buy2, 251);
  EXPECT_EQ(result, 244);
  ASSERT_EQ(InvokeMethod(disp.Get(), protocol, {I2Arg(static_cast<SHORT>(Protocol()))}), S_OK);
  VARIANT_BOOL bought = VARIANT_FALSE;
  ASSERT_EQ(InvokeTextPurchase(disp.Get(), buy2, u"98000", u"12", u"abc", 1, &bought), S_OK);
  EXPECT_EQ(bought, VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), result, 9);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, Success());
  EXPECT_EQ(r.texts[kResponseCode], u"00");
  EXPECT_EQ(r.texts[kRrn], u"123456789012");
  // Protocol 3 echoes the BCD bytes: an odd count of digits got a "0" in front.
  EXPECT_EQ(r.texts[kAmount], Protocol() == 1 ? u"000000098000" : u"098000");
}

INSTANTIATE_TEST_SUITE_P(Protocols, BehpardakhtOnTheFeatureBox,
                         testing::Combine(testing::Values(QzSimFeatureBox), testing::Values(1, 3)), CaseName);

using BehpardakhtReadyQuery = BehpardakhtThroughCom;

TEST_P(BehpardakhtReadyQuery, UnansweredQueryGivesFalseAfterAboutASecond) {
  Start(sim::BehpardakhtFault::NoAck);
  const ULONGLONG start = ::GetTickCount64();
  EXPECT_EQ(Buy(1500), VARIANT_FALSE);
  const ULONGLONG spent = ::GetTickCount64() - start;
  EXPECT_GE(spent, 900u);
  EXPECT_LT(spent, 5000u);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);  // only the query
  EXPECT_EQ(seen.purchases, 0u);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BehpardakhtReadyQuery,
                         testing::Combine(testing::Values(QzSimFeatureBox, QzSimStorageBox), testing::Values(1)),
                         CaseName);

}  // namespace
}  // namespace qz::win32::test
