// What every provider does end to end to its simulated terminal over the
// real links on virtual time, from its rows of end_to_end_cases.h, on the
// box kinds its row names (the feature-report box, the report-model box
// whose port messages go by the storage path and whose answers come back as
// input reports, and a storage box alone): the purchase reaches the terminal
// and is read back with the provider's fields; a decline gives its Persian
// message; a wait that only a cancel ends is ended by the provider's cancel
// from a timer; refused calls send nothing; with no way out the purchase
// returns False; a second purchase during a wait is refused; an early frame
// ahead of the answer changes nothing. A provider's cases that no other
// provider has are in its own folder, beside its rows.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/providers/common/companies.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::test {
namespace {

using Param = std::tuple<size_t, AnyBox>;  // a row, a box

// The cases of the rows that `wanted` picks, each on the boxes its row names
// (and `boxes` gives for the case).
template <typename Wanted>
std::vector<Param> CasesOf(Wanted wanted, unsigned (*boxes)(const EndToEndCase&) = nullptr) {
  std::vector<Param> out;
  for (size_t i = 0; i < EndToEndCases().size(); ++i) {
    const EndToEndCase& row = EndToEndCases()[i];
    if (!wanted(row)) continue;
    const unsigned on = row.boxes & (boxes ? boxes(row) : unsigned{kOnEveryBox});
    for (AnyBox box : {AnyBox::Feature, AnyBox::Report, AnyBox::Storage}) {
      if (OnBox(on, box)) out.emplace_back(i, box);
    }
  }
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
  return EndToEndCases()[std::get<0>(info.param)].name + "_" +
         AnyBoxName(::testing::TestParamInfo<AnyBox>(std::get<1>(info.param), 0));
}

class ProviderEndToEnd : public ::testing::TestWithParam<Param> {
 protected:
  static const EndToEndCase& Row() { return EndToEndCases()[std::get<0>(GetParam())]; }

  void SetUp() override {
    bench.Start(line, Row().company, Row().bank_ms);
    if (Row().prepare) Row().prepare(run);
  }
  void Fault(int fault) { Row().terminal.set_fault(*terminal, fault); }
  bool Buy(int32_t amount, int16_t port = 1) { return Row().buy(run, amount, port); }
  bool Buy() { return Buy(Row().amount); }
  std::u16string LastText() { return *bench.results().LastText(static_cast<int>(Row().company)); }
  // The result method's text, and its in-out texts in `out`.
  std::u16string ReadBack(std::vector<std::u16string>& out) { return Row().read(run, out); }
  static void ExpectFields(const std::vector<std::u16string>& got, const Fields& fields) {
    for (const FieldIs& f : fields) {
      ASSERT_LT(f.index, got.size());
      EXPECT_EQ(got[f.index], f.text) << "text " << f.index;
    }
  }
  // Nothing reached the box or the terminal, and no exchange is left running.
  void ExpectNothingSent() {
    EXPECT_EQ(bench.PortMessages(), 0u);
    EXPECT_TRUE(line.messages.empty());
    if (HidBoxBench* hid = bench.hid()) {
      EXPECT_TRUE(hid->storage.sent.empty());
      EXPECT_TRUE(hid->report_box->write_times.empty());
      EXPECT_EQ(hid->box->sets, 0);
    }
    EXPECT_FALSE(bench.port().ExchangeRunning);
    EXPECT_EQ(bench.port().WaitDepth, 0);
  }

  AnyBoxBench bench{std::get<1>(GetParam())};
  std::unique_ptr<sim::SimTerminal> terminal = Row().terminal.make(Row().model);
  sim::TimedTerminal line{*terminal, [this] { return bench.Now(); }};
  EndToEndRun run{Row(), std::get<1>(GetParam()), bench, *terminal, line};
};

// Every provider of the list has its rows.
TEST(ProviderEndToEndRows, EveryProviderHasARow) {
  std::set<int> with_rows;
  for (const EndToEndCase& row : EndToEndCases()) with_rows.insert(static_cast<int>(row.company));
  for (const CompanyInfo& c : Companies()) EXPECT_TRUE(with_rows.count(c.Number())) << c.name;
}

// Every provider of the list has a simulated terminal that its company
// number finds, and no other number has one.
TEST(ProviderEndToEndRows, EveryProviderHasATerminal) {
  std::vector<int> numbers;
  for (const CompanyInfo& c : Companies()) numbers.push_back(c.Number());
  EXPECT_EQ(sim::TerminalCompanies(), numbers);
  for (int number : numbers)
    EXPECT_NE(sim::MakeTerminal(number, sim::TerminalOptions{}), nullptr) << number;
  EXPECT_EQ(sim::MakeTerminal(0, sim::TerminalOptions{}), nullptr);
}

using PurchaseEndToEnd = ProviderEndToEnd;

TEST_P(PurchaseEndToEnd, IsAnsweredAndReadBack) {
  const Answered& a = Row().answered;
  ASSERT_TRUE(Buy());
  const std::vector<sim::PortMessage> messages = bench.Messages();
  ASSERT_EQ(messages.size(), a.messages);
  EXPECT_EQ(line.messages.size(), a.messages);
  EXPECT_EQ(messages.back().port, 1);
  EXPECT_EQ(messages.back().baud, 115200u);
  if (HidBoxBench* hid = bench.hid()) {
    // A report-model box gets its port messages by the storage path, never
    // as reports.
    EXPECT_EQ(hid->storage.sent.size(), run.Feature() ? 0u : a.messages);
    EXPECT_TRUE(hid->report_box->write_times.empty());
  }
  EXPECT_EQ(terminal->Tally().purchases, 1u);
  EXPECT_EQ(LastText(), Row().success);
  EXPECT_FALSE(bench.port().ExchangeRunning);
  EXPECT_EQ(bench.port().WaitDepth, 0);

  std::vector<std::u16string> out;
  EXPECT_EQ(ReadBack(out), Row().success);
  ExpectFields(out, a.fields);
  if (a.also) a.also(run, out);
}

using DeclineEndToEnd = ProviderEndToEnd;

TEST_P(DeclineEndToEnd, GivesThePersianMessage) {
  const Declined& d = Row().declined;
  Fault(d.fault);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(LastText(), d.res);
  std::vector<std::u16string> out;
  EXPECT_EQ(ReadBack(out), d.res);
  ExpectFields(out, d.fields);
  if (d.also) d.also(run);
}

using WaitEndToEnd = ProviderEndToEnd;

TEST_P(WaitEndToEnd, OnlyACancelFromATimerEnds) {
  const Cancelled& c = Row().cancelled;
  Fault(c.fault);
  const uint32_t start = bench.Now();
  bench.CancelAfter(c.after_ms, Row().company);
  if (HidBoxBench* hid = bench.hid()) hid->loop.waits = 0;
  EXPECT_EQ(Buy(), c.bought);
  EXPECT_EQ(LastText(), kCancelWaitText);
  EXPECT_GE(TickDiff(bench.Now(), start), c.after_ms);
  EXPECT_LT(TickDiff(bench.Now(), start), 600000u);  // not the lost-answer cancel
  if (HidBoxBench* hid = bench.hid(); hid && c.sleeps) {
    EXPECT_LE(hid->loop.waits, static_cast<int>(c.after_ms / 1000 * 25));
  }
  EXPECT_FALSE(bench.port().ExchangeRunning);
  std::vector<std::u16string> out;
  const std::u16string res = ReadBack(out);
  if (c.reads_back) {
    EXPECT_EQ(res, kCancelWaitText);
  }
  ExpectFields(out, c.fields);
  if (c.also) c.also(run);
}

using RefusalsEndToEnd = ProviderEndToEnd;

TEST_P(RefusalsEndToEnd, SendNothing) {
  for (const Refusal& r : Row().refusals) EXPECT_FALSE(r.call(run)) << r.what;
  ExpectNothingSent();
}

using NoWayOutEndToEnd = ProviderEndToEnd;

TEST_P(NoWayOutEndToEnd, ReturnsFalseWithNothingSent) {
  bench.NoWayOut();
  EXPECT_FALSE(Buy());
  if (Row().no_way_out_also) Row().no_way_out_also(run);
  ExpectNothingSent();
}

using SecondPurchaseEndToEnd = ProviderEndToEnd;

TEST_P(SecondPurchaseEndToEnd, DuringAWaitIsRefused) {
  std::optional<bool> nested;
  std::unique_ptr<Timer> t = bench.loop().CreateTimer([&] {
    if (nested) return;
    nested = Buy(99);
  });
  t->SetInterval(Row().second_purchase_ms);
  t->SetEnabled(true);
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  // Nothing of the second one went out.
  EXPECT_EQ(bench.PortMessages(), Row().answered.messages);
  EXPECT_EQ(terminal->Tally().purchases, 1u);
  EXPECT_EQ(LastText(), Row().success);
  std::vector<std::u16string> out;
  EXPECT_EQ(ReadBack(out), Row().success);
  if (Row().answered.also) Row().answered.also(run, out);
}

using EarlyFrameEndToEnd = ProviderEndToEnd;

TEST_P(EarlyFrameEndToEnd, ThenTheAnswer) {
  Row().early_frame.make(run);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(LastText(), Row().success);
  std::vector<std::u16string> out;
  EXPECT_EQ(ReadBack(out), Row().success);
  ExpectFields(out, Row().answered.fields);
  if (Row().early_frame.also) Row().early_frame.also(run);
}

INSTANTIATE_TEST_SUITE_P(Providers, PurchaseEndToEnd,
                         ::testing::ValuesIn(CasesOf([](const EndToEndCase&) { return true; })),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Providers, DeclineEndToEnd,
                         ::testing::ValuesIn(CasesOf([](const EndToEndCase& r) {
                           return r.declined.fault != 0;
                         })),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Providers, WaitEndToEnd,
                         ::testing::ValuesIn(CasesOf([](const EndToEndCase& r) {
                           return r.cancelled.fault != 0;
                         })),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Providers, RefusalsEndToEnd,
                         ::testing::ValuesIn(CasesOf([](const EndToEndCase& r) {
                           return !r.refusals.empty();
                         })),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(
    Providers, NoWayOutEndToEnd,
    ::testing::ValuesIn(CasesOf([](const EndToEndCase& r) { return r.no_way_out; })), CaseName);
INSTANTIATE_TEST_SUITE_P(
    Providers, SecondPurchaseEndToEnd,
    ::testing::ValuesIn(CasesOf([](const EndToEndCase& r) { return r.second_purchase_ms != 0; },
                                [](const EndToEndCase& r) { return r.second_purchase_boxes; })),
    CaseName);
INSTANTIATE_TEST_SUITE_P(Providers, EarlyFrameEndToEnd,
                         ::testing::ValuesIn(CasesOf([](const EndToEndCase& r) {
                           return r.early_frame.make != nullptr;
                         })),
                         CaseName);

}  // namespace
}  // namespace qz::test
