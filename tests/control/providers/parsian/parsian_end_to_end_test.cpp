// Parsian purchases end to end to the simulated terminal over the real
// links on virtual time, through each kind of box.
#include <gtest/gtest.h>

#include "control/providers/parsian/parsian_exchange.h"
#include "tests/control/providers/box_kinds_bench.h"
#include "tests/sim/terminals/parsian_terminal.h"

namespace qz {
namespace {

using test::AnyBox;

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

class ParsianEndToEnd : public ::testing::TestWithParam<AnyBox> {
 protected:
  void SetUp() override {
    bench.Start(terminal, kParsianProvider.company, 1500);
    args.Amount = u"1500";
    args.PortNO = 1;
  }
  bool Buy() { return ParsianPurchase(bench.ctx(), bench.buffer(), bench.results(), args); }
  std::u16string Result(std::array<std::u16string, 8>& out) {
    std::array<std::u16string*, 8> params;
    for (size_t i = 0; i < out.size(); ++i) params[i] = &out[i];
    return ParsianResultMethod(bench.ctx(), bench.results(), params);
  }

  test::AnyBoxBench bench{GetParam()};
  sim::SimParsianTerminal terminal;
  ParsianPurchaseArgs args;
};

TEST_P(ParsianEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(bench.PortMessages(), 1u);
  EXPECT_EQ(bench.LastPort(), 1);
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_EQ(terminal.seen()[0].problem, "");
  EXPECT_EQ(bench.results().Of<ParsianSlots>().last_text, kSuccess);
  EXPECT_FALSE(bench.port().ExchangeRunning);

  std::array<std::u16string, 8> out;
  out.fill(u"host");
  EXPECT_EQ(Result(out), kSuccess);
  EXPECT_EQ(out[1], u"456789");
  EXPECT_EQ(out[3], u"1500");
  EXPECT_EQ(out[7], u"0");
}

TEST_P(ParsianEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::ParsianFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 8> out;
  EXPECT_EQ(Result(out), u"موجودي کافي نيست");
  EXPECT_EQ(out[7], u"51");
}

TEST_P(ParsianEndToEnd, AnswerThatNeverCompletesEndsWithACancelFromATimer) {
  terminal.fault = sim::ParsianFault::Incomplete;
  const uint32_t start = bench.Now();
  bench.CancelAfter(20000, kParsianProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(bench.results().Of<ParsianSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(bench.Now(), start), 20000u);
  EXPECT_LT(TickDiff(bench.Now(), start), 600000u);
  std::array<std::u16string, 8> out;
  out.fill(u"host");
  EXPECT_EQ(Result(out), kCancelWaitText);
  EXPECT_EQ(out[1], u"");  // emptied when the request went out
}

TEST_P(ParsianEndToEnd, RefusalsSendNothing) {
  args.PortNO = 0;
  EXPECT_FALSE(Buy());
  args.PortNO = 1;
  args.Service = std::u16string(449, u's');
  EXPECT_FALSE(Buy());
  args.Service.clear();
  bench.selection().DeviceReady = false;
  EXPECT_FALSE(Buy());
  EXPECT_EQ(bench.PortMessages(), 0u);
  EXPECT_TRUE(terminal.seen().empty());
}

TEST_P(ParsianEndToEnd, NoWayOutReturnsFalse) {
  bench.NoWayOut();
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, ParsianEndToEnd, test::kAnyBoxes, test::AnyBoxName);

}  // namespace
}  // namespace qz
