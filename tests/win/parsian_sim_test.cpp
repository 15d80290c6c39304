// Parsian purchases end to end through COM, in the simulated-box variant of
// the control: the device search finds and selects the box, the request
// reaches the simulated terminal through it (a feature-report box, a
// report-model box with its storage box, or a storage box alone), and the
// answer's fields and message are read back by both result methods,
// early-bound and through IDispatch. A wait for an answer that never
// completes ends when a timer of the host cancels it.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "control/providers/common/companies.h"
#include "control/providers/parsian/parsian_provider.h"
#include "tests/sim/terminals/parsian_terminal.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kCancelWait[] = u"Cancel Wait";
constexpr int kParsian = static_cast<int>(kParsianProvider.company);

// R_Parsian_Buy2's eight in-out texts; R_Parsian_Buy has all but Trace_NO.
enum Field { kSerial, kTrace, kAffected, kAmount, kRrn, kCard, kTerminal, kResponseCode, kFieldCount };

class ParsianThroughCom : public ProviderThroughCom {
 protected:
  void Start(sim::ParsianFault fault = sim::ParsianFault::None) {
    ProviderThroughCom::Start(kParsian, static_cast<int>(fault));
  }
  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    Bstr pre(u"000000"), cur(u"364"), r1(u"\u0645\u0634\u062a\u0631\u064a"), blank(u" "), none(u""), date(u" ");
    EXPECT_EQ(pos_->Parsian_Buy(1, pre.Get(), amount, cur.Get(), r1.Get(), blank.Get(), blank.Get(), blank.Get(),
                                none.Get(), none.Get(), date.Get(), 7, blank.Get(), 1, &res),
              S_OK);
    return res;
  }
  ResultCall<kFieldCount> ReadBack2() {
    return CallResult<kFieldCount>([this](BSTR* t, BSTR* res) {
      return pos_->R_Parsian_Buy2(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], res);
    });
  }
};

TEST_P(ParsianThroughCom, PurchaseIsAnsweredByTheTerminalAndReadBack) {
  Start();
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "1500");

  const auto r = ReadBack2();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kSuccess);
  EXPECT_EQ(r.fields, (std::array<std::u16string, kFieldCount>{u"000123", u"456789", u"1500", u"1500",
                                                               u"987654321012", u"6221061234567890",
                                                               u"PT001122", u"0"}));
}

TEST_P(ParsianThroughCom, AnswerThatNeverCompletesEndsWithACancelFromTheHostsTimer) {
  Start(sim::ParsianFault::Incomplete);
  {
    const HostCancelTimer cancel(pos_.Get(), 2500, &IQZPOS::Parsian_Cancel);
    EXPECT_EQ(Buy(1500), VARIANT_TRUE);
    EXPECT_EQ(cancel.fired(), 1);
  }
  const auto r = ReadBack2();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kCancelWait);
  EXPECT_EQ(r.fields[kRrn], u"");  // emptied as the request went out
}

using ParsianDeclineThroughCom = ParsianThroughCom;

// Parsian_Buy2 (the invoice number as text), then R_Parsian_Buy.
TEST_P(ParsianDeclineThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::ParsianFault::Decline);
  VARIANT_BOOL res = VARIANT_FALSE;
  Bstr pre(u"000000"), cur(u"364"), none(u""), factor(u"A-12");
  ASSERT_EQ(pos_->Parsian_Buy2(1, pre.Get(), 2500, cur.Get(), none.Get(), none.Get(), none.Get(), none.Get(),
                               none.Get(), none.Get(), none.Get(), factor.Get(), none.Get(), 1, &res),
            S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  const auto r = CallResult<7>([this](BSTR* t, BSTR* res) {
    return pos_->R_Parsian_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], res);
  });
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, u"موجودي کافي نيست");
  EXPECT_EQ(r.fields[0], u"000123");
  EXPECT_EQ(r.fields[2], u"2500");  // Amount, with no Trace_NO before it
  EXPECT_EQ(r.fields[6], u"51");
}

using ParsianDispatchThroughCom = ParsianThroughCom;

// Through IDispatch: Parsian_Buy3 with every argument a text, then both
// result methods.
TEST_P(ParsianDispatchThroughCom, PurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp = Dispatch();
  ASSERT_TRUE(disp);
  EXPECT_EQ(DispIdOf(disp.Get(), L"Parsian_Buy3"), 253);
  EXPECT_EQ(DispIdOf(disp.Get(), L"R_Parsian_Buy"), 219);
  EXPECT_EQ(DispIdOf(disp.Get(), L"R_Parsian_Buy2"), 238);
  Bstr pre(u"000000"), amount(u"98000"), cur(u"364"), none(u""), factor(u"12");
  EXPECT_EQ(InvokePurchase(disp.Get(), L"Parsian_Buy3",
                           {I2Arg(1), TextArg(pre), TextArg(amount), TextArg(cur), TextArg(none), TextArg(none),
                            TextArg(none), TextArg(none), TextArg(none), TextArg(none), TextArg(none), TextArg(factor),
                            TextArg(none), I2Arg(1)}),
            VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r1 = InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_Parsian_Buy"), 7);
  ASSERT_EQ(r1.hr, S_OK);
  ASSERT_EQ(r1.texts.size(), 7u);
  ASSERT_EQ(r1.result_type, VT_BSTR);
  EXPECT_EQ(r1.result, kSuccess);
  EXPECT_EQ(r1.texts[2], u"98000");
  const InOutTextsCall r2 = InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_Parsian_Buy2"), kFieldCount);
  ASSERT_EQ(r2.hr, S_OK);
  ASSERT_EQ(r2.texts.size(), static_cast<size_t>(kFieldCount));
  ASSERT_EQ(r2.result_type, VT_BSTR);
  EXPECT_EQ(r2.texts[kTrace], u"456789");
}

INSTANTIATE_TEST_SUITE_P(Boxes, ParsianThroughCom, kSimBoxes, BoxName);
INSTANTIATE_TEST_SUITE_P(Boxes, ParsianDeclineThroughCom, testing::Values(QzSimStorageBox), BoxName);
INSTANTIATE_TEST_SUITE_P(Boxes, ParsianDispatchThroughCom, testing::Values(QzSimFeatureBox), BoxName);

}  // namespace
}  // namespace qz::win32::test
