// Parsian's own cases through COM: Parsian_Buy2 (the invoice number as text)
// declined and read back by R_Parsian_Buy, which has every text of
// R_Parsian_Buy2 but Trace_NO; and Parsian_Buy3, every argument a text,
// read back by both result members through IDispatch.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "tests/sim/terminals/parsian_terminal.h"
#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

// The approval text the result member returns, compared exactly as it stands.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
// The shorter result member has one field fewer (7), because it lacks the trace field.
constexpr size_t kFieldCount = 8;  // R_Parsian_Buy2's

using ParsianDeclineThroughCom = ProviderThroughCom;

TEST_P(ParsianDeclineThroughCom, DeclineGivesThePersianMessage) {
  const ProviderCase& parsian = ProviderCaseNamed("parsian");
  // The simulated terminal declines every purchase in this case.
  Start(parsian, FaultOf(sim::ParsianFault::Decline));
  VARIANT_BOOL res = VARIANT_FALSE;
  Bstr pre(u"000000"), cur(u"364"), none(u""), factor(u"A-12");
  // This purchase member takes the invoice number as text ("A-12"). It returns True although the
  // terminal declines, because the decline only shows in the read-back.
  ASSERT_EQ(pos_->Parsian_Buy2(1, pre.Get(), 2500, cur.Get(), none.Get(), none.Get(), none.Get(),
                               none.Get(), none.Get(), none.Get(), none.Get(), factor.Get(),
                               none.Get(), 1, &res),
            S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  const ResultRead r = parsian.read(pos_.Get());
  ASSERT_EQ(r.hr, S_OK);
  // The case's read calls the shorter result member, which gives seven texts.
  ASSERT_EQ(r.fields.size(), 7u);
  EXPECT_EQ(r.res, u"موجودي کافي نيست");
  EXPECT_EQ(r.fields[0], u"000123");
  EXPECT_EQ(r.fields[2], u"2500");  // Amount, with no Trace_NO before it
  EXPECT_EQ(r.fields[6], u"51");
}

using ParsianDispatchThroughCom = ProviderThroughCom;

TEST_P(ParsianDispatchThroughCom, PurchaseAndReadBackThroughIDispatch) {
  Start(ProviderCaseNamed("parsian"), 0);
  ComPtr<IDispatch> disp = Dispatch();
  ASSERT_TRUE(disp);
  // The dispatch ids must stay at the numbers the type library gives, as a host may call them by
  // number.
  EXPECT_EQ(DispIdOf(disp.Get(), L"Parsian_Buy3"), 253);
  EXPECT_EQ(DispIdOf(disp.Get(), L"R_Parsian_Buy"), 219);
  EXPECT_EQ(DispIdOf(disp.Get(), L"R_Parsian_Buy2"), 238);
  Bstr pre(u"000000"), amount(u"98000"), cur(u"364"), none(u""), factor(u"12");
  // Every argument but the first and last goes in as a BSTR, the amount included, and the terminal
  // must still receive "98000".
  EXPECT_EQ(
      InvokePurchase(disp.Get(), L"Parsian_Buy3",
                     {I2Arg(1), TextArg(pre), TextArg(amount), TextArg(cur), TextArg(none),
                      TextArg(none), TextArg(none), TextArg(none), TextArg(none), TextArg(none),
                      TextArg(none), TextArg(factor), TextArg(none), I2Arg(1)}),
      VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  // With seven in-out texts the amount sits at index 2, with no trace field before it.
  const InOutTextsCall r1 =
      InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_Parsian_Buy"), 7);
  ASSERT_EQ(r1.hr, S_OK);
  ASSERT_EQ(r1.texts.size(), 7u);
  ASSERT_EQ(r1.result_type, VT_BSTR);
  EXPECT_EQ(r1.result, kSuccess);
  EXPECT_EQ(r1.texts[2], u"98000");
  const InOutTextsCall r2 =
      InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_Parsian_Buy2"), kFieldCount);
  ASSERT_EQ(r2.hr, S_OK);
  ASSERT_EQ(r2.texts.size(), kFieldCount);
  ASSERT_EQ(r2.result_type, VT_BSTR);
  // Only the longer result member returns the trace number.
  EXPECT_EQ(r2.texts[field::parsian::kTrace], u"456789");
}

// Each case runs on one box kind only: the decline on the storage box, the late-bound call on the
// feature box.
INSTANTIATE_TEST_SUITE_P(Boxes, ParsianDeclineThroughCom, testing::Values(QzSimStorageBox),
                         BoxName);
INSTANTIATE_TEST_SUITE_P(Boxes, ParsianDispatchThroughCom, testing::Values(QzSimFeatureBox),
                         BoxName);

}  // namespace
}  // namespace qz::win32::test
