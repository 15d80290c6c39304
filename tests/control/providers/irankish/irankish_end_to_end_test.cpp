// Iran Kish purchases end to end to the simulated terminal, over the real
// links on virtual time: through the feature-report box, a report-model box,
// and a storage box alone.
#include <gtest/gtest.h>

#include "control/exchange/exchange_types.h"
#include "control/providers/irankish/irankish_exchange.h"
#include "tests/control/provider_bench.h"
#include "tests/sim/terminals/irankish_terminal.h"

namespace qz {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";

IranKishRequest Purchase(int32_t amount = 1500, int16_t port = 1) {
  return IranKishBuyArgs(amount, u"123", u"456", u"789", port);
}

class IranKishEndToEnd : public ::testing::TestWithParam<test::BoxKind>, public test::HidBoxBench {
 protected:
  void SetUp() override { Start(GetParam(), terminal, kIranKishProvider.company, 500); }
  bool Buy(const IranKishRequest& r = Purchase()) { return IranKishPurchase(ctx, port.MessageBuffer, results, r); }
  std::u16string ResultMethod(std::array<std::u16string, 10>& out) {
    std::array<std::u16string*, 10> params;
    for (size_t i = 0; i < 10; ++i) params[i] = &out[i];
    return IranKishResultMethod(ctx, results, params);
  }

  sim::SimIranKishTerminal terminal;
};

TEST_P(IranKishEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_TRUE(terminal.seen()[0].readable) << terminal.seen()[0].problem;
  ASSERT_EQ(logic().messages.size(), 1u);
  EXPECT_EQ(logic().messages[0].port, 1);
  EXPECT_EQ(logic().messages[0].data.size(), 129u);
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : 1u);
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, kSuccess);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 10> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out[2], u"00");
  EXPECT_EQ(out[4], u"2024/08/02");
  EXPECT_EQ(out[5], u"10:20:30");
  EXPECT_EQ(out[6], u"000000001500");
  EXPECT_EQ(out[9], u"603799******1234");
}

TEST_P(IranKishEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::IranKishFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 10> out;
  EXPECT_EQ(ResultMethod(out), u"موجودي کافي نيست");
  EXPECT_EQ(out[2], u"51");
  EXPECT_EQ(out[9], u" ");
}

TEST_P(IranKishEndToEnd, WaitThatOnlyACancelEnds) {
  terminal.fault = sim::IranKishFault::ShortAnswer;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kIranKishProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
}

TEST_P(IranKishEndToEnd, RefusalsSendNothing) {
  EXPECT_FALSE(Buy(Purchase(1500, 0)));
  EXPECT_FALSE(Buy(Purchase(1500, 4)));
  selection.DeviceReady = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(logic().messages.empty());
  EXPECT_TRUE(storage.sent.empty());
  selection.DeviceReady = true;
  selection.FeatureMode = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());  // no way out
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Boxes, IranKishEndToEnd, ::testing::Values(test::BoxKind::Feature, test::BoxKind::Report),
                         test::BoxKindName);

class IranKishStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  bool Buy(const IranKishRequest& r = Purchase()) { return IranKishPurchase(ctx, port.MessageBuffer, results, r); }

  sim::SimIranKishTerminal terminal;
};

TEST_F(IranKishStorage, PurchaseDeclineAndAWaitThatOnlyACancelEnds) {
  ASSERT_TRUE(Buy(Purchase(2500, 3)));
  ASSERT_EQ(box.port_messages.size(), 1u);
  EXPECT_EQ(box.port_messages[0].substr(0, 3), std::string("\x00\x8A\x03", 3));  // 129 + 9 bytes, port 3
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<IranKishSlots>().result.Amount, u"000000002500");

  terminal.fault = sim::IranKishFault::Decline;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, u"موجودي کافي نيست");

  terminal.fault = sim::IranKishFault::ShortAnswer;
  CancelAfter(20000, kIranKishProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(results.Of<IranKishSlots>().result.Response_Code, u"");
}

TEST_F(IranKishStorage, MissingRequestFileReturnsFalse) {
  files.Remove(box.RequestPath());
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
}

}  // namespace
}  // namespace qz
