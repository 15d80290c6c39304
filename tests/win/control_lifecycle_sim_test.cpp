// A control in a container goes on selling after what containers do to it:
// closing it (then activating it again, or not), destroying the window it
// sits in and giving it a new one, deactivating it, siting it anew. For every
// provider, on the kinds of simulated box in turn: a purchase answered, then
// each of these, each followed by a purchase that the terminal answers with
// its fields. And on every kind of box, for every provider, a closing or the
// loss of the window from a host's timer while a purchase waits for an
// answer that never comes ends that wait as a cancel does.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "control/exchange/exchange_types.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/provider_cases.h"
#include "tests/win/support/provider_sim.h"
#include "tests/win/support/test_frame.h"
#include "tests/win/support/test_site.h"

namespace qz::win32::test {
namespace {

constexpr RECT kSitePos = {10, 10, 10 + 265, 10 + 51};

HWND FormWindow(IUnknown* control) {
  ComPtr<IOleWindow> w;
  HWND hwnd = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_IOleWindow, w.PutVoid()))) w->GetWindow(&hwnd);
  return hwnd;
}

using Param = std::tuple<size_t, int>;  // a provider case, a box

class ContainedControl : public SimBenchTest, public testing::WithParamInterface<Param> {
 protected:
  const ProviderCase& Case() const { return ProviderCases()[std::get<0>(GetParam())]; }
  int Box() const { return std::get<1>(GetParam()); }

  // The bench, the control with its box selected and the provider's
  // settings made; sited and in place unless `sited` is false.
  void Start(UINT answer_delay_ms, bool sited = true) {
    ASSERT_TRUE(StartBench(Box(), Case().company, Case().model, 0, answer_delay_ms));
    ASSERT_EQ(Case().prepare(pos_.Get()), S_OK);
    ASSERT_EQ(pos_.As(ole_), S_OK);
    if (!sited) return;
    site_ = TestSite::Make(frame_.Get(), kSitePos);
    ASSERT_TRUE(site_);
    ASSERT_EQ(site_->Activate(pos_.Get()), S_OK);
    ASSERT_EQ(::GetParent(FormWindow(pos_.Get())), site_->Window());
  }

  // A purchase that the terminal answers: it reaches the terminal with its
  // amount, goes through, and its answer reads back with every field filled.
  void PurchaseAnswered(const std::string& after) {
    SCOPED_TRACE("purchase after " + after);
    const UINT purchases = SimControlDll::TerminalSeen().purchases;
    const long amount = 5000 + static_cast<long>(purchases);
    VARIANT_BOOL res = VARIANT_FALSE;
    ASSERT_EQ(Case().buy(pos_.Get(), amount, &res), S_OK);
    EXPECT_EQ(res, VARIANT_TRUE);
    const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
    EXPECT_EQ(seen.purchases, purchases + 1);
    EXPECT_EQ(seen.amount, std::to_string(amount));
    const ResultRead r = Case().read(pos_.Get());
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.res, Case().success);
    for (const std::u16string& field : r.fields) EXPECT_NE(field, u"host");
  }

  TestFrame frame_;
  ComPtr<TestSite> site_;
  ComPtr<IOleObject> ole_;
};

// What a container does to its control between two sales.
struct Step {
  const char* name;
  void (*run)(IQZPOS* pos, IOleObject* ole, ComPtr<TestSite>& site, HWND frame);
};

const Step kSteps[] = {
    {"Close then DoVerb(OLEIVERB_INPLACEACTIVATE)",
     [](IQZPOS*, IOleObject* ole, ComPtr<TestSite>& site, HWND) {
       EXPECT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
       EXPECT_EQ(site->Activate(ole), S_OK);
     }},
    {"Close then DoVerb(OLEIVERB_SHOW)",
     [](IQZPOS*, IOleObject* ole, ComPtr<TestSite>& site, HWND) {
       EXPECT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
       const RECT client = {0, 0, kSitePos.right - kSitePos.left, kSitePos.bottom - kSitePos.top};
       EXPECT_EQ(ole->DoVerb(OLEIVERB_SHOW, nullptr, site.Get(), 0, site->Window(), &client), S_OK);
     }},
    {"the site window destroyed and a new one",
     [](IQZPOS* pos, IOleObject*, ComPtr<TestSite>& site, HWND) {
       site->DestroySiteWindow();
       EXPECT_EQ(FormWindow(pos), nullptr);
       ASSERT_TRUE(site->NewSiteWindow());
       EXPECT_EQ(site->Activate(pos), S_OK);
       const HWND form = FormWindow(pos);
       ASSERT_TRUE(form);
       EXPECT_EQ(::GetParent(form), site->Window());
       // The device list is there again, with the boxes the search found.
       const HWND list = ::FindWindowExW(form, nullptr, L"COMBOBOX", nullptr);
       ASSERT_TRUE(list);
       short count = 0;
       ASSERT_EQ(pos->POS_DeviceCount(&count), S_OK);
       EXPECT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), count);
     }},
    {"InPlaceDeactivate",
     [](IQZPOS* pos, IOleObject*, ComPtr<TestSite>&, HWND) {
       ComPtr<IOleInPlaceObject> inplace;
       ASSERT_EQ(pos->QueryInterface(IID_IOleInPlaceObject, inplace.PutVoid()), S_OK);
       EXPECT_EQ(inplace->InPlaceDeactivate(), S_OK);
     }},
    {"a new client site",
     [](IQZPOS* pos, IOleObject*, ComPtr<TestSite>& site, HWND frame) {
       ComPtr<TestSite> other = TestSite::Make(frame, {300, 10, 300 + 265, 10 + 51});
       ASSERT_TRUE(other);
       EXPECT_EQ(other->Activate(pos), S_OK);
       EXPECT_EQ(::GetParent(FormWindow(pos)), other->Window());
       site = other;
     }},
    {"Close alone", [](IQZPOS*, IOleObject* ole, ComPtr<TestSite>&,
                       HWND) { EXPECT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK); }},
};

using GoesOnSelling = ContainedControl;

TEST_P(GoesOnSelling, AfterEachThingAContainerDoesToIt) {
  Start(50);
  PurchaseAnswered("the start");
  for (const Step& step : kSteps) {
    {
      SCOPED_TRACE(step.name);
      step.run(pos_.Get(), ole_.Get(), site_, frame_.Get());
    }
    PurchaseAnswered(step.name);
  }
}

using NeverSited = ContainedControl;

TEST_P(NeverSited, ClosedBeforeAnyContainerSitedItGoesOnSelling) {
  Start(50, false);
  EXPECT_EQ(ole_->Close(OLECLOSE_NOSAVE), S_OK);
  PurchaseAnswered("Close");
  EXPECT_EQ(ole_->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
  PurchaseAnswered("a second Close");
}

// What ends a wait from the host's timer.
struct Ending {
  const char* name;
  void (*run)(IOleObject* ole, TestSite& site);
};

const Ending kEndings[] = {
    {"close", [](IOleObject* ole, TestSite&) { EXPECT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK); }},
    {"window_lost", [](IOleObject*, TestSite& site) { site.DestroySiteWindow(); }},
};

class WaitEndedByTheContainer : public ContainedControl {};

TEST_P(WaitEndedByTheContainer, EndsAsACancel) {
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    // A purchase that is never answered: only the container ends its wait.
    Start(50);
    ASSERT_EQ(SimControlDll::LeavePurchasesUnanswered(), S_OK);
    const UINT purchases = SimControlDll::TerminalSeen().purchases;
    {
      // The host's timer looks each 100 ms: once the terminal has the
      // purchase (its handshakes behind it), the container ends the wait.
      int ended = 0;
      HostTimer timer(
          100,
          [&] {
            if (ended || SimControlDll::TerminalSeen().purchases == purchases) return;
            ++ended;
            ending.run(ole_.Get(), *site_.Get());
          },
          true);
      VARIANT_BOOL res = VARIANT_FALSE;
      ASSERT_EQ(Case().buy(pos_.Get(), 5000, &res), S_OK);
      EXPECT_EQ(ended, 1);
    }
    EXPECT_EQ(SimControlDll::TerminalSeen().purchases, purchases + 1);
    const ResultRead r = Case().read(pos_.Get());
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.res, kCancelWaitText);
    // The next ending on a bench of its own, once this control has gone.
    site_ = nullptr;
    ole_ = nullptr;
    pos_ = nullptr;
    EndBench();
  }
}

std::string CaseName(const testing::TestParamInfo<Param>& info) {
  return ProviderCaseName(ProviderCases()[std::get<0>(info.param)]) + "_" +
         BoxCaseName(std::get<1>(info.param));
}

// Every provider on one kind of box, the kinds in turn, so that each kind
// sees every step with several providers' exchanges.
std::vector<Param> EachProviderOnABox() {
  const int kinds[] = {QzSimFeatureBox, QzSimReportBox, QzSimStorageBox};
  std::vector<Param> out;
  for (size_t i = 0; i < ProviderCases().size(); ++i) out.emplace_back(i, kinds[i % 3]);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Providers, GoesOnSelling, testing::ValuesIn(EachProviderOnABox()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Providers, NeverSited, testing::ValuesIn(EachProviderOnABox()), CaseName);
INSTANTIATE_TEST_SUITE_P(Providers, WaitEndedByTheContainer,
                         testing::Combine(testing::Range<size_t>(0, ProviderCases().size()),
                                          kSimBoxes),
                         CaseName);

}  // namespace
}  // namespace qz::win32::test
