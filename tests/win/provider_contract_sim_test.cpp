// What every provider does end to end through COM, in the simulated-box
// variant of the control, from its row of provider_cases.cpp, on the box
// kinds its row names: the device search finds and selects the box, the
// purchase reaches the company's simulated terminal through it and is read
// back early-bound with the provider's fields; a decline gives its Persian
// message; a wait that only a cancel ends is ended by the cancel member
// called from the host's timer; and the purchase and result members called
// by name through IDispatch, as a script host calls them, give the same.
// A provider's cases that no other provider has are in tests/win/providers/,
// linked into this program.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/provider_cases.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

using Param = std::tuple<size_t, int>;  // a provider case, a box

bool OnBox(unsigned boxes, int box) { return (boxes >> (box - QzSimFeatureBox)) & 1u; }

// The cases of the rows that `wanted` picks, each on the boxes `boxes`
// gives for it.
template <typename Wanted, typename Boxes>
std::vector<Param> CasesOf(Wanted wanted, Boxes boxes) {
  std::vector<Param> out;
  for (size_t i = 0; i < ProviderCases().size(); ++i) {
    const ProviderCase& c = ProviderCases()[i];
    if (!wanted(c)) continue;
    for (int box : {QzSimFeatureBox, QzSimReportBox, QzSimStorageBox}) {
      if (OnBox(boxes(c), box)) out.emplace_back(i, box);
    }
  }
  return out;
}

std::string CaseName(const testing::TestParamInfo<Param>& info) {
  return ProviderCaseName(ProviderCases()[std::get<0>(info.param)]) + "_" +
         BoxCaseName(std::get<1>(info.param));
}

class ProviderContract : public SimBenchTest, public testing::WithParamInterface<Param> {
 protected:
  const ProviderCase& Case() const { return ProviderCases()[std::get<0>(GetParam())]; }
  int Box() const { return std::get<1>(GetParam()); }

  // The bench with the company's terminal (its model, `fault`) behind this
  // case's box, and a control that has selected it, with the provider's
  // settings made.
  void Start(int fault) {
    ASSERT_TRUE(StartBench(Box(), Case().company, Case().model, fault));
    ASSERT_EQ(Case().prepare(pos_.Get()), S_OK);
  }
  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(Case().buy(pos_.Get(), amount, &res), S_OK);
    return res;
  }
  ResultRead ReadAll() { return (Case().read_all ? Case().read_all : Case().read)(pos_.Get()); }
};

using PurchaseAnsweredThroughCom = ProviderContract;

TEST_P(PurchaseAnsweredThroughCom, ReachesTheTerminalAndReadsBack) {
  const PurchaseAnswered& a = Case().answered;
  Start(0);
  EXPECT_EQ(Buy(a.amount), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, a.requests);
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, std::to_string(a.amount));

  const ResultRead r = ReadAll();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, Case().success);
  ExpectFields(r.fields, a.fields, "read-back");
  if (a.also) a.also(pos_.Get(), r);
}

using DeclineThroughCom = ProviderContract;

TEST_P(DeclineThroughCom, GivesThePersianMessage) {
  const Declined& d = Case().declined;
  Start(d.fault);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  const ResultRead r = ReadAll();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, d.res);
  ExpectFields(r.fields, d.fields, "read-back");
}

using WaitCancelledThroughCom = ProviderContract;

TEST_P(WaitCancelledThroughCom, EndsWithTheCancelFromTheHostsTimer) {
  const WaitCancelled& w = Case().cancelled;
  Start(w.fault);
  IQZPOS* pos = pos_.Get();
  ResultRead during;
  {
    // The host's timer, on the host's thread, while the control waits.
    const HostTimer cancel(w.after_ms, [&] {
      if (w.busy) during = Case().read(pos);
      EXPECT_EQ((pos->*Case().cancel)(), S_OK);
    });
    ASSERT_TRUE(cancel.started());
    EXPECT_EQ(Buy(1500), w.bought);
    EXPECT_EQ(cancel.fired(), 1);
  }
  if (w.busy) {
    EXPECT_EQ(during.hr, S_OK);
    EXPECT_EQ(during.res, w.busy);
    for (const std::u16string& field : during.fields) EXPECT_EQ(field, u"host");
  }
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
  const ResultRead r = ReadAll();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kCancelWaitText);
  ExpectFields(r.fields, w.fields, "read-back");
}

using PurchaseThroughIDispatch = ProviderContract;

TEST_P(PurchaseThroughIDispatch, ReadsBackLateBound) {
  const ThroughDispatch& d = Case().dispatch;
  Start(d.fault);
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  if (d.setting) {
    const DISPID setting = DispIdOf(disp.Get(), d.setting);
    if (d.setting_id) {
      EXPECT_EQ(setting, d.setting_id);
    }
    ASSERT_EQ(InvokeMethod(disp.Get(), setting, {I2Arg(d.setting_value)}), S_OK);
  }
  const DISPID purchase = DispIdOf(disp.Get(), d.purchase);
  const DISPID result = DispIdOf(disp.Get(), d.result);
  if (d.purchase_id) {
    EXPECT_EQ(purchase, d.purchase_id);
  }
  if (d.result_id) {
    EXPECT_EQ(result, d.result_id);
  }

  // The texts stay the caller's while the call runs.
  std::vector<Bstr> texts;
  texts.reserve(d.args.size());
  std::vector<VARIANT> args;
  for (const DispatchArg& a : d.args) {
    if (!a.is_text) {
      args.push_back(I2Arg(a.value));
      continue;
    }
    texts.emplace_back(a.text);
    args.push_back(TextArg(texts.back()));
  }
  Variant ret;
  ASSERT_EQ(InvokeMethod(disp.Get(), purchase, std::move(args), &ret), S_OK);
  ASSERT_EQ(ret.Get().vt, VT_BOOL);
  EXPECT_EQ(ret.Get().boolVal, VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  if (d.requests) {
    EXPECT_EQ(seen.requests, d.requests);
  }
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), result, d.texts);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.texts.size(), d.texts);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, d.res);
  ExpectFields(r.texts, d.fields, "late-bound read-back");
  if (d.after) d.after(pos_.Get());
}

INSTANTIATE_TEST_SUITE_P(Providers, PurchaseAnsweredThroughCom,
                         testing::ValuesIn(CasesOf([](const ProviderCase&) { return true; },
                                                   [](const ProviderCase&) {
                                                     return unsigned{kOnEveryBox};
                                                   })),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(
    Providers, DeclineThroughCom,
    testing::ValuesIn(CasesOf([](const ProviderCase& c) { return c.declined.fault != 0; },
                              [](const ProviderCase& c) { return c.declined.boxes; })),
    CaseName);
INSTANTIATE_TEST_SUITE_P(
    Providers, WaitCancelledThroughCom,
    testing::ValuesIn(CasesOf([](const ProviderCase& c) { return c.cancelled.fault != 0; },
                              [](const ProviderCase&) { return unsigned{kOnEveryBox}; })),
    CaseName);
INSTANTIATE_TEST_SUITE_P(
    Providers, PurchaseThroughIDispatch,
    testing::ValuesIn(CasesOf([](const ProviderCase& c) { return c.dispatch.purchase != nullptr; },
                              [](const ProviderCase& c) { return c.dispatch.boxes; })),
    CaseName);

}  // namespace
}  // namespace qz::win32::test
