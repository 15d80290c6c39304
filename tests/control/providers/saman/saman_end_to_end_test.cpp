// Saman Kish purchases end to end to the simulated terminal over the real
// links on virtual time, through each kind of box.
#include <gtest/gtest.h>

#include "control/providers/saman/saman_exchange.h"
#include "tests/control/providers/box_kinds_bench.h"
#include "tests/sim/terminals/saman_terminal.h"

namespace qz {
namespace {

using test::AnyBox;

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";

class SamanEndToEnd : public ::testing::TestWithParam<AnyBox> {
 protected:
  void SetUp() override {
    bench.Start(terminal, kSamanProvider.company, 1500);
  }
  bool Buy(int32_t amount = 1500, int16_t port_no = 1) {
    return SamanPurchase(bench.ctx(), bench.buffer(), bench.results(),
                         SamanBuyArgs(1, amount, u"1403/05/12", 7, u"", port_no));
  }
  std::u16string Result(std::array<std::u16string, 11>& out) {
    std::array<std::u16string*, 11> params;
    for (size_t i = 0; i < out.size(); ++i) params[i] = &out[i];
    return SamanResultMethod(bench.ctx(), bench.results(), params);
  }
  ProviderSlots<SamanFields>& slots() { return bench.results().Of<SamanSlots>(); }

  test::AnyBoxBench bench{GetParam()};
  sim::SimSamanTerminal terminal;
};

TEST_P(SamanEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(bench.PortMessages(), 1u);
  EXPECT_EQ(bench.LastPort(), 1);
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_EQ(terminal.seen()[0].problem, "");
  EXPECT_EQ(terminal.seen()[0].amount, "1500");
  EXPECT_EQ(terminal.seen()[0].lines.size(), 2u);  // date and invoice number
  EXPECT_EQ(slots().last_text, kSuccess);
  EXPECT_FALSE(bench.port().ExchangeRunning);
  EXPECT_EQ(bench.port().WaitDepth, 0);

  std::array<std::u16string, 11> out;
  out.fill(u"host");
  EXPECT_EQ(Result(out), kSuccess);
  EXPECT_EQ(out[0], u"70012345");
  EXPECT_EQ(out[1], u"1500");
  EXPECT_EQ(out[4], u"123456789012");
  EXPECT_EQ(out[7], u"0");
  EXPECT_EQ(out[10], u"70012345");
}

TEST_P(SamanEndToEnd, AnswerWithinTheFirstWaitEndsThePurchase) {
  // A terminal that answers at once: a storage box hands the answer out to
  // the first wait's poll only.
  terminal.answer_after_ms = 0;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(slots().last_text, kSuccess);
  std::array<std::u16string, 11> out;
  EXPECT_EQ(Result(out), kSuccess);
  EXPECT_EQ(out[4], u"123456789012");
}

TEST_P(SamanEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::SamanFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 11> out;
  EXPECT_EQ(Result(out), u"عدم موجودي کافي");
  EXPECT_EQ(out[7], u"51");
}

TEST_P(SamanEndToEnd, WaitForAnAnswerThatNeverComesEndsWithACancelFromATimer) {
  terminal.fault = sim::SamanFault::AckOnly;
  const uint32_t start = bench.Now();
  bench.CancelAfter(20000, kSamanProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(slots().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(bench.Now(), start), 20000u);
  EXPECT_LT(TickDiff(bench.Now(), start), 600000u);
  EXPECT_FALSE(bench.port().ExchangeRunning);
}

TEST_P(SamanEndToEnd, RefusalsSendNothing) {
  EXPECT_FALSE(Buy(1500, 0));
  EXPECT_FALSE(Buy(1500, 4));
  EXPECT_FALSE(SamanPurchase(bench.ctx(), bench.buffer(), bench.results(),
                             SamanBuy2Args(1, std::u16string(60, u'1'), u"", u"", u"", 1)));
  bench.selection().DeviceReady = false;
  EXPECT_FALSE(Buy());
  EXPECT_EQ(bench.PortMessages(), 0u);
  EXPECT_TRUE(terminal.seen().empty());
}

TEST_P(SamanEndToEnd, NoWayOutReturnsFalse) {
  bench.NoWayOut();
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(bench.port().ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SamanEndToEnd, test::kAnyBoxes, test::AnyBoxName);

}  // namespace
}  // namespace qz
