// Fan Ava purchases end to end through COM, in the simulated-box variant of
// the control: the device search finds and selects the box, the request
// reaches the simulated terminal through it (a feature-report box, a
// report-model box with its storage box, or a storage box alone), and the
// codes, fields and message are read back, early-bound and through
// IDispatch. A wait for an answer without codes ends when a timer of the
// host cancels it.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "control/providers/common/companies.h"
#include "control/providers/fanava/fanava_provider.h"
#include "tests/sim/terminals/fanava_terminal.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";
constexpr char16_t kCancelWait[] = u"Cancel Wait";
constexpr int kFanava = static_cast<int>(kFanavaProvider.company);

// R_Fanava_Buy's eight in-out texts, in order.
enum Field { kResponse, kAction, kRrn, kTerminal, kCard, kTrace, kDateTime, kAmount, kFieldCount };

class FanavaThroughCom : public ProviderThroughCom {
 protected:
  void Start(sim::FanavaFault fault = sim::FanavaFault::None) {
    ProviderThroughCom::Start(kFanava, static_cast<int>(fault));
  }
  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    Bstr text(u"\u0645\u0645\u0646\u0648\u0646");
    EXPECT_EQ(pos_->Fanava_Buy(1, amount, 12, text.Get(), 1, &res), S_OK);
    return res;
  }
  ResultCall<kFieldCount> ReadBack() {
    return CallResult<kFieldCount>([this](BSTR* t, BSTR* res) {
      return pos_->R_Fanava_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], res);
    });
  }
};

TEST_P(FanavaThroughCom, PurchaseIsAnsweredByTheTerminalAndReadBack) {
  Start();
  EXPECT_EQ(Buy(5000), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "5000");

  const auto r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kSuccess);
  EXPECT_EQ(r.fields, (std::array<std::u16string, kFieldCount>{u"0", u"1", u"432109876543", u"FA778899",
                                                               u"5041721234567890", u"112233",
                                                               u"14030512102030", u"5000"}));
}

TEST_P(FanavaThroughCom, AnswerWithoutCodesEndsWithACancelFromTheHostsTimer) {
  Start(sim::FanavaFault::NoCodes);
  {
    const HostCancelTimer cancel(pos_.Get(), 2500, &IQZPOS::FanAva_Cancel);
    EXPECT_EQ(Buy(5000), VARIANT_TRUE);
    EXPECT_EQ(cancel.fired(), 1);
  }
  const auto r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  // The answer read again still has no codes: the last text, and the
  // fields the answer carried.
  EXPECT_EQ(r.res, kCancelWait);
  EXPECT_EQ(r.fields[kResponse], u"");
  EXPECT_EQ(r.fields[kAction], u"");
  EXPECT_EQ(r.fields[kRrn], u"432109876543");
}

using FanavaDeclineThroughCom = FanavaThroughCom;

TEST_P(FanavaDeclineThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::FanavaFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  const auto r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, u"عدم موجودي کافي");
  EXPECT_EQ(r.fields[kResponse], u"202");
  EXPECT_EQ(r.fields[kAction], u"4");
}

using FanavaDispatchThroughCom = FanavaThroughCom;

// Through IDispatch: Fanava_Buy2 with texts, then R_Fanava_Buy.
TEST_P(FanavaDispatchThroughCom, PurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp = Dispatch();
  ASSERT_TRUE(disp);
  EXPECT_EQ(DispIdOf(disp.Get(), L"Fanava_Buy2"), 249);
  EXPECT_EQ(DispIdOf(disp.Get(), L"R_Fanava_Buy"), 218);
  Bstr amount(u"98000"), factor(u"12"), text(u"");
  EXPECT_EQ(InvokePurchase(disp.Get(), L"Fanava_Buy2",
                           {I2Arg(1), TextArg(amount), TextArg(factor), TextArg(text), I2Arg(1)}),
            VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");
  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_Fanava_Buy"), kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.texts.size(), static_cast<size_t>(kFieldCount));
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  EXPECT_EQ(r.texts[kAmount], u"98000");
  EXPECT_EQ(r.texts[kAction], u"1");
}

INSTANTIATE_TEST_SUITE_P(Boxes, FanavaThroughCom, kSimBoxes, BoxName);
INSTANTIATE_TEST_SUITE_P(Boxes, FanavaDeclineThroughCom, testing::Values(QzSimReportBox), BoxName);
INSTANTIATE_TEST_SUITE_P(Boxes, FanavaDispatchThroughCom, testing::Values(QzSimStorageBox), BoxName);

}  // namespace
}  // namespace qz::win32::test
