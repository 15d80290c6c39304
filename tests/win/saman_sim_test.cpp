// Saman Kish purchases end to end through COM, in the simulated-box variant
// of the control: the device search finds and selects the box, the request
// reaches the simulated terminal through it (a feature-report box, a
// report-model box with its storage box, or a storage box alone), the
// terminal acknowledges and answers later, and the fields and message are
// read back, early-bound and through IDispatch. A wait with no answer ends
// when a timer of the host cancels it.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "control/providers/common/companies.h"
#include "control/providers/saman/saman_provider.h"
#include "tests/sim/terminals/saman_terminal.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";
constexpr char16_t kCancelWait[] = u"Cancel Wait";
constexpr int kSaman = static_cast<int>(kSamanProvider.company);

// R_Samankish_Buy's eleven in-out texts, in order.
enum Field {
  kTransactionId, kAffectedAmount, kAmount, kTraceNumber, kRrn, kCardNumber, kTerminalId,
  kResponseCode, kDateTime, kBatchNumber, kSn, kFieldCount
};

class SamanThroughCom : public ProviderThroughCom {
 protected:
  void Start(sim::SamanFault fault = sim::SamanFault::None) { ProviderThroughCom::Start(kSaman, static_cast<int>(fault)); }

  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    Bstr date(u""), customer(u"");
    EXPECT_EQ(pos_->SamanKish_Buy(1, amount, date.Get(), 7, customer.Get(), 1, &res), S_OK);
    return res;
  }
  ResultCall<kFieldCount> ReadBack() {
    return CallResult<kFieldCount>([this](BSTR* t, BSTR* res) {
      return pos_->R_Samankish_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], &t[10],
                                   res);
    });
  }
};

TEST_P(SamanThroughCom, PurchaseIsAnsweredByTheTerminalAndReadBack) {
  Start();
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "1500");

  const auto r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kSuccess);
  EXPECT_EQ(r.fields[kTransactionId], u"70012345");
  EXPECT_EQ(r.fields[kAffectedAmount], u"1500");
  EXPECT_EQ(r.fields[kAmount], u"1500");
  EXPECT_EQ(r.fields[kRrn], u"123456789012");
  EXPECT_EQ(r.fields[kCardNumber], u"6219861234567890");
  EXPECT_EQ(r.fields[kResponseCode], u"0");
  EXPECT_EQ(r.fields[kBatchNumber], u"17");
  EXPECT_EQ(r.fields[kSn], u"70012345");
}

TEST_P(SamanThroughCom, WaitWithoutAnswerEndsWithACancelFromTheHostsTimer) {
  // The terminal only acknowledges: a cancel alone ends the wait.
  Start(sim::SamanFault::AckOnly);
  {
    const HostCancelTimer cancel(pos_.Get(), 2000, &IQZPOS::Saman_Cancel);
    EXPECT_EQ(Buy(1500), VARIANT_TRUE);
    EXPECT_EQ(cancel.fired(), 1);
  }
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
  const auto r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  if (GetParam() == QzSimStorageBox) {
    // The poll brings nothing: the last text, and the fields as the parse
    // of the acknowledgement left them.
    EXPECT_EQ(r.res, kCancelWait);
    EXPECT_EQ(r.fields[kRrn], u"0");
  } else {
    // The acknowledgement is still the box's answer and is parsed again:
    // no text, so the host's texts stay.
    EXPECT_EQ(r.res, u"");
    EXPECT_EQ(r.fields[kRrn], u"host");
  }
}

using SamanDeclineThroughCom = SamanThroughCom;

TEST_P(SamanDeclineThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::SamanFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  const auto r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, u"عدم موجودي کافي");
  EXPECT_EQ(r.fields[kResponseCode], u"51");
  EXPECT_EQ(r.fields[kAmount], u"2500");
}

using SamanDispatchThroughCom = SamanThroughCom;

// Through IDispatch, as a script host calls it: SamanKish_Buy2 with texts,
// then R_Samankish_Buy with its in-out texts passed by reference.
TEST_P(SamanDispatchThroughCom, PurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp = Dispatch();
  ASSERT_TRUE(disp);
  EXPECT_EQ(DispIdOf(disp.Get(), L"SamanKish_Buy2"), 248);
  EXPECT_EQ(DispIdOf(disp.Get(), L"R_Samankish_Buy"), 217);
  Bstr amount(u"98000"), date(u"1403/05/12"), factor(u"12"), customer(u"\u0639\u0644\u064a");
  EXPECT_EQ(InvokePurchase(disp.Get(), L"SamanKish_Buy2",
                           {I2Arg(1), TextArg(amount), TextArg(date), TextArg(factor), TextArg(customer),
                            I2Arg(1)}),
            VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_Samankish_Buy"), kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.texts.size(), static_cast<size_t>(kFieldCount));
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  EXPECT_EQ(r.texts[kAmount], u"98000");
  EXPECT_EQ(r.texts[kSn], u"70012345");
}

INSTANTIATE_TEST_SUITE_P(Boxes, SamanThroughCom, kSimBoxes, BoxName);
INSTANTIATE_TEST_SUITE_P(Boxes, SamanDeclineThroughCom, testing::Values(QzSimFeatureBox), BoxName);
INSTANTIATE_TEST_SUITE_P(Boxes, SamanDispatchThroughCom, testing::Values(QzSimReportBox), BoxName);

}  // namespace
}  // namespace qz::win32::test
