// Every provider by its company number end to end over the real links on
// virtual time, on the feature-report box, the report-model box and a
// storage box alone: POS_Send's purchase answered by the company's
// simulated terminal, POS_Response's copy, and a purchase left unanswered
// that the company's cancel (Cancel_Wait's) ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/common/code_table.h"
#include "control/providers/common/company_numbers.h"
#include "control/providers/common/result_slots.h"
#include "control/providers/irankish/irankish_provider.h"
#include "control/providers/mabna/mabna_exchange.h"
#include "control/providers/pasargad/pasargad_exchange.h"
#include "control/providers/sadad/sadad_exchange.h"
#include "tests/control/providers/box_kinds_bench.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/sim/purchase_unanswered.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz {
namespace {

using test::CompanyNumberCase;
using test::CompanyNumberCases;

// One company on one box: its purchase answered and read back, then one
// that only its cancel ends.
void RunCompany(const CompanyNumberCase& c, ExchangeContext& ctx, MessageBuffer& buffer,
                ProviderResults& results, sim::PurchaseUnanswered& terminal,
                const std::function<void(uint32_t, Company)>& cancel_after,
                const std::function<uint32_t()>& now) {
  const Company company = c.company;
  if (c.setup) c.setup(results);
  ProviderCall call{ctx, buffer, results};
  const std::u16string number = DecimalText(static_cast<int>(c.company));
  const CommonPurchase args{u"5000", c.factor, u"abc", 1};

  const PosSendOutcome out = PosSend(call, number, args);
  ASSERT_EQ(out.kind, PosSendOutcome::Kind::Called);
  EXPECT_EQ(terminal.Tally().purchases, 1u);
  EXPECT_EQ(terminal.Tally().last_amount, "5000");
  const std::u16string last = *results.LastText(static_cast<int>(c.company));
  ASSERT_FALSE(last.empty());
  EXPECT_NE(last, kCancelWaitText);

  std::array<std::u16string, 7> texts;
  texts.fill(u"host");
  CommonFieldTexts params;
  for (size_t i = 0; i < 7; ++i) params[i] = &texts[i];
  EXPECT_EQ(PosResponse(call, static_cast<int16_t>(c.company), params), last);
  // RRN came from the terminal's answer.
  EXPECT_NE(texts[3], u"host");
  EXPECT_FALSE(texts[3].empty());

  terminal.silent = true;
  const uint32_t start = now();
  cancel_after(60000, company);
  EXPECT_EQ(PosSend(call, number, args).kind, PosSendOutcome::Kind::Called);
  EXPECT_GE(now() - start, 60000u);
  EXPECT_EQ(terminal.Tally().purchases, 2u);
  EXPECT_EQ(*results.LastText(static_cast<int>(c.company)), kCancelWaitText);
  EXPECT_EQ(PosResponse(call, static_cast<int16_t>(c.company), params), kCancelWaitText);
}

// What a host's timer calls while a purchase waits, each call through an
// exchange of its own as the control's members make them: every company's
// result, Sadad's and Mabna Card's result methods (their own roads), another
// purchase, and Pasargad's cancel of a transaction (but in Pasargad's own
// wait, where it resends the request).
void NestedCalls(const CompanyNumberCase& c, ExchangeContext& nested, MessageBuffer& buffer,
                 ProviderResults& results) {
  ProviderCall call{nested, buffer, results};
  std::array<std::u16string, 13> texts;
  std::array<std::u16string*, 13> all;
  for (size_t i = 0; i < texts.size(); ++i) all[i] = &texts[i];
  CommonFieldTexts common;
  std::copy_n(all.begin(), common.size(), common.begin());
  for (const CompanyInfo& other : Companies())
    PosResponse(call, static_cast<int16_t>(other.Number()), common);
  std::array<std::u16string*, 11> sadad;
  std::copy_n(all.begin(), sadad.size(), sadad.begin());
  SadadResultMethod(nested, results, sadad);
  MabnaResultMethod(nested, results, all);
  const PosSendOutcome other = PosSend(
      call, DecimalText(static_cast<int>(c.company) % static_cast<int>(Companies().size()) + 1),
      CommonPurchase{u"9", u"77", u"", 1});
  EXPECT_EQ(other.kind, PosSendOutcome::Kind::Called);
  EXPECT_FALSE(other.res) << "a purchase from inside another one's wait";
  if (c.company != kPasargadProvider.company) {
    EXPECT_FALSE(PasargadCancelTransaction(nested, buffer, results, 1));
  }
}

// A company's purchase answered late while a host's timer makes every call of
// NestedCalls, again and again: the purchase still ends with its terminal's
// answer, the same text as a purchase left alone, and nothing more went out.
void RunCompanyWithNestedCalls(const CompanyNumberCase& c, ExchangeContext& ctx,
                               const BridgeExchangeDeps& deps, EventLoop& loop,
                               MessageBuffer& buffer, ProviderResults& results,
                               sim::SimTerminal& terminal,
                               const std::function<size_t()>& port_messages) {
  if (c.setup) c.setup(results);
  ProviderCall call{ctx, buffer, results};
  const std::u16string number = DecimalText(static_cast<int>(c.company));
  const CommonPurchase args{u"5000", c.factor, u"abc", 1};
  ASSERT_TRUE(PosSend(call, number, args).res);
  const std::u16string alone = *results.LastText(static_cast<int>(c.company));
  ASSERT_FALSE(alone.empty());
  ASSERT_NE(alone, kCancelWaitText);
  const size_t messages = port_messages();

  int ticks = 0;
  std::unique_ptr<Timer> host = loop.CreateTimer([&] {
    ++ticks;
    BridgeExchange nested(deps);
    NestedCalls(c, nested, buffer, results);
  });
  host->SetInterval(150);
  host->SetEnabled(true);
  const PosSendOutcome out = PosSend(call, number, args);
  host->SetEnabled(false);
  EXPECT_TRUE(out.res);
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(*results.LastText(static_cast<int>(c.company)), alone);
  EXPECT_EQ(terminal.Tally().purchases, 2u);
  EXPECT_EQ(port_messages() - messages, messages) << "only the purchase's own messages went out";
}

using Param = std::tuple<test::AnyBox, size_t>;

class CompanyNumbersEndToEnd : public ::testing::TestWithParam<Param> {
 protected:
  const CompanyNumberCase& c = CompanyNumberCases()[std::get<1>(GetParam())];
  const std::unique_ptr<sim::SimTerminal> terminal =
      sim::MakeTerminal(static_cast<int>(c.company), sim::TerminalOptions{c.model, 0});
  test::AnyBoxBench bench{std::get<0>(GetParam())};

  // The company's terminal behind the box, a HID box taking `bank_ms` over
  // each answer. A host that reads the feature box more often than each
  // second, so that Behpardakht protocol 1's one-second ready wait sees its
  // answer.
  void Start(sim::SimTerminal& behind, uint32_t bank_ms) {
    bench.Start(behind, c.company, bank_ms);
    if (std::get<0>(GetParam()) == test::AnyBox::Feature) bench.hid()->link->Check_Interval(100);
  }
};

TEST_P(CompanyNumbersEndToEnd, PurchaseByNumberAnsweredReadBackAndCancelled) {
  sim::PurchaseUnanswered unanswered(*terminal);
  Start(unanswered, 200);
  RunCompany(
      c, bench.ctx(), bench.buffer(), bench.results(), unanswered,
      [this](uint32_t ms, Company company) { bench.CancelAfter(ms, company); },
      [this] { return bench.Now(); });
  EXPECT_FALSE(bench.port().ExchangeRunning);
}

TEST_P(CompanyNumbersEndToEnd, CallsFromInsideTheWaitLeaveItsAnswer) {
  // Late, but for Behpardakht protocol 1, whose purchase gives up when its
  // terminal is not ready within a second.
  const bool ready_wait = c.company == kBehpardakhtProvider.company && c.model == 1;
  Start(*terminal, ready_wait ? 400 : 2500);
  RunCompanyWithNestedCalls(c, bench.ctx(), bench.deps(), bench.loop(), bench.buffer(),
                            bench.results(), *terminal, [this] { return bench.PortMessages(); });
}

INSTANTIATE_TEST_SUITE_P(
    Companies, CompanyNumbersEndToEnd,
    ::testing::Combine(test::kAnyBoxes, ::testing::Range<size_t>(0, CompanyNumberCases().size())),
    [](const ::testing::TestParamInfo<Param>& info) {
      const CompanyNumberCase& c = CompanyNumberCases()[std::get<1>(info.param)];
      return test::AnyBoxName(::testing::TestParamInfo<test::AnyBox>(std::get<0>(info.param), 0)) +
             "_company_" + std::to_string(static_cast<int>(c.company)) +
             (c.model ? "_model_" + std::to_string(c.model) : "");
    });

}  // namespace
}  // namespace qz
