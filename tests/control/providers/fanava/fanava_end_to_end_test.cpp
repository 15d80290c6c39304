// Fan Ava purchases end to end to the simulated terminal over the real
// links on virtual time, through each kind of box.
#include <gtest/gtest.h>

#include "control/providers/fanava/fanava_exchange.h"
#include "tests/control/providers/box_kinds_bench.h"
#include "tests/sim/terminals/fanava_terminal.h"

namespace qz {
namespace {

using test::AnyBox;

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";

class FanavaEndToEnd : public ::testing::TestWithParam<AnyBox> {
 protected:
  void SetUp() override {
    bench.Start(terminal, kFanavaProvider.company, 1500);
  }
  bool Buy(std::u16string amount = u"5000", int16_t port = 1) {
    return FanavaPurchase(bench.ctx(), bench.buffer(), bench.results(),
                          FanavaPurchaseArgs{u"1", amount, u"12", u"", port});
  }
  std::u16string Result(std::array<std::u16string, 8>& out) {
    std::array<std::u16string*, 8> params;
    for (size_t i = 0; i < out.size(); ++i) params[i] = &out[i];
    return FanavaResultMethod(bench.ctx(), bench.results(), params);
  }

  test::AnyBoxBench bench{GetParam()};
  sim::SimFanavaTerminal terminal;
};

TEST_P(FanavaEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(bench.PortMessages(), 1u);
  EXPECT_EQ(bench.LastPort(), 1);
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_EQ(terminal.seen()[0].problem, "");
  EXPECT_EQ(bench.results().Of<FanavaSlots>().last_text, kSuccess);
  EXPECT_FALSE(bench.port().ExchangeRunning);

  std::array<std::u16string, 8> out;
  out.fill(u"host");
  EXPECT_EQ(Result(out), kSuccess);
  EXPECT_EQ(out[0], u"0");
  EXPECT_EQ(out[1], u"1");
  EXPECT_EQ(out[2], u"432109876543");
  EXPECT_EQ(out[7], u"5000");
}

TEST_P(FanavaEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::FanavaFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 8> out;
  EXPECT_EQ(Result(out), u"عدم موجودي کافي");
  EXPECT_EQ(out[0], u"202");
  EXPECT_EQ(out[1], u"4");
}

TEST_P(FanavaEndToEnd, AnswerWithoutCodesEndsWithACancelFromATimer) {
  terminal.fault = sim::FanavaFault::NoCodes;
  const uint32_t start = bench.Now();
  bench.CancelAfter(20000, kFanavaProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(bench.results().Of<FanavaSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(bench.Now(), start), 20000u);
  EXPECT_LT(TickDiff(bench.Now(), start), 600000u);
  EXPECT_EQ(bench.results().Of<FanavaSlots>().result.RRN, u"432109876543");  // its fields were read
}

TEST_P(FanavaEndToEnd, RefusalsSendNothing) {
  EXPECT_FALSE(Buy(u"5000", 0));
  EXPECT_FALSE(Buy(std::u16string(256, u'1')));
  bench.selection().DeviceReady = false;
  EXPECT_FALSE(Buy());
  EXPECT_EQ(bench.PortMessages(), 0u);
  EXPECT_TRUE(terminal.seen().empty());
}

TEST_P(FanavaEndToEnd, NoWayOutReturnsFalse) {
  bench.NoWayOut();
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, FanavaEndToEnd, test::kAnyBoxes, test::AnyBoxName);

}  // namespace
}  // namespace qz
