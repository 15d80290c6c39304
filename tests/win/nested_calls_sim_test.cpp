// A host keeps running while a purchase waits: its timers and buttons call
// the control's other members from inside the wait, as hosts do while the
// control dispatches their messages. For every provider on each kind of
// simulated box, a purchase whose terminal answers late while a host's timer
// calls every other member, again and again, through IDispatch: every call
// returns, every purchase among them is refused, and the waiting purchase
// still gets its terminal's answer.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/member_calls.h"
#include "tests/win/support/provider_cases.h"
#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

// The members that send a request to a terminal: every provider's and the
// purchase by company number.
const std::set<std::u16string>& Purchases() {
  static const std::set<std::u16string> names = [] {
    std::set<std::u16string> all = {u"POS_Send"};
    for (const ProviderCase& c : ProviderCases())
      all.insert(c.purchases.begin(), c.purchases.end());
    return all;
  }();
  return names;
}

// What the host's timer leaves out: the cancels, which end the wait as they
// should, and the modal about box.
bool LeftOut(const MemberDesc& m, const ProviderCase& running) {
  const std::u16string& n = m.name;
  if (n == u"AboutBox" || n == u"Cancel_Wait") return true;
  if (n.size() > 7 && n.compare(n.size() - 7, 7, u"_Cancel") == 0) return true;
  // In Pasargad's own wait it sends the request again, as it should.
  return n == u"Pasargad_Cancel_Transaction" && running.company == 6;
}

const ArgumentSet kTypical = {"typical values", 1,         1500, 0x80000005, 1,
                              VARIANT_TRUE,     {u"1500"}, true, false};

using Param = std::tuple<size_t, int>;  // a provider case, a box

class CallsInsideAWait : public SimBenchTest, public testing::WithParamInterface<Param> {
 protected:
  const ProviderCase& Case() const { return ProviderCases()[std::get<0>(GetParam())]; }

  // Calls every member but those left out, once each; the transactions that
  // went through land in `accepted_`.
  void CallEveryOtherMember(IDispatch* disp, const std::vector<MemberDesc>& members) {
    for (const MemberDesc& m : members) {
      if (LeftOut(m, Case())) continue;
      MemberArgs args = BuildArgs(
          m, kTypical, [] { return std::optional<std::u16string>(u"1500"); },
          [] { return std::optional<std::u16string>(u"host"); });
      Variant result;
      EXCEPINFO ex{};
      const HRESULT hr = InvokeMember(disp, m, args, &result, &ex, nullptr);
      if (hr == DISP_E_EXCEPTION) {
        ::SysFreeString(ex.bstrSource);
        ::SysFreeString(ex.bstrDescription);
        ::SysFreeString(ex.bstrHelpFile);
      }
      ++calls_;
      if (Purchases().count(m.name) && hr == S_OK && result.Get().vt == VT_BOOL &&
          result.Get().boolVal != VARIANT_FALSE) {
        accepted_.push_back(m.label);
      }
    }
    // What the calls changed that the waiting purchase and its result read
    // depend on goes back as the host had it.
    EXPECT_EQ(Case().prepare(pos_.Get()), S_OK);
    EXPECT_EQ(pos_->Check_Interval(100), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(pos_->Set_Baud(115200, 115200, 115200, &ok), S_OK);
  }

  int calls_ = 0;
  std::vector<std::string> accepted_;
};

TEST_P(CallsInsideAWait, LeaveTheWaitingPurchaseItsAnswer) {
  // The terminal answers late: seconds after the request.
  ASSERT_TRUE(
      StartBench(std::get<1>(GetParam()), Case().company, Case().model, 0, Case().late_answer_ms));
  ASSERT_EQ(Case().prepare(pos_.Get()), S_OK);
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  const std::vector<MemberDesc> members = ReadMembers(disp.Get());
  ASSERT_EQ(members.size(), kIqzposMemberCount);
  for (const std::u16string& name : Purchases()) {
    EXPECT_TRUE(std::any_of(members.begin(), members.end(),
                            [&](const MemberDesc& m) { return m.name == name; }))
        << std::string(name.begin(), name.end()) << " is no member";
  }

  VARIANT_BOOL res = VARIANT_FALSE;
  {
    // The host's calls begin once the terminal has read the purchase: the
    // handshakes before it are bounded in real time, and calls that take
    // seconds there would end the purchase before its request is sent. The
    // timer ticks often, so the first calls run in the first dispatch of the
    // purchase's own wait, ahead of an answer that comes soon; later ones
    // leave the wait 200 ms between rounds.
    bool purchase_sent = false;
    DWORD last_round = 0;
    HostTimer host(
        USER_TIMER_MINIMUM,
        [&] {
          if (!purchase_sent) {
            if (SimControlDll::TerminalSeen().purchases == 0) return;
            purchase_sent = true;
          } else if (::GetTickCount() - last_round < 200) {
            return;
          }
          CallEveryOtherMember(disp.Get(), members);
          last_round = ::GetTickCount();
        },
        true);
    // A lost answer ends the purchase as a cancel, which the case then sees,
    // rather than hanging it.
    const HostCancelTimer lost(pos_.Get(), 60000, Case().cancel);
    ASSERT_EQ(Case().buy(pos_.Get(), 5000, &res), S_OK);
    EXPECT_GT(host.fired(), 0);
    EXPECT_EQ(lost.fired(), 0) << "the answer was lost";
  }
  EXPECT_GT(calls_, 0);
  EXPECT_EQ(res, VARIANT_TRUE);
  EXPECT_TRUE(accepted_.empty()) << "went through from inside the wait: " << accepted_.front();
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "5000");
  const ResultRead r = Case().read(pos_.Get());
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, Case().success);
  for (const std::u16string& field : r.fields) EXPECT_NE(field, u"host");
}

INSTANTIATE_TEST_SUITE_P(Providers, CallsInsideAWait,
                         testing::Combine(testing::Range<size_t>(0, ProviderCases().size()),
                                          kSimBoxes),
                         [](const testing::TestParamInfo<Param>& info) {
                           return ProviderCaseName(ProviderCases()[std::get<0>(info.param)]) + "_" +
                                  BoxCaseName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace qz::win32::test
