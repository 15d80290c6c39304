// NavaCo purchases end to end to the simulated terminal over the real links
// on virtual time: the feature-report box, the report-model box (port
// messages by the storage path, answers as input reports) and a storage box
// alone (request file and reply).
#include <gtest/gtest.h>

#include "control/providers/navaco/navaco_exchange.h"
#include "tests/control/provider_bench.h"
#include "tests/sim/terminals/navaco_terminal.h"
#include "tests/sim/timed_terminal.h"

namespace qz {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش موفق";
constexpr char16_t kDecline[] = u"موجودي کافي نمي باشد";

using test::BoxKind;

class NavacoEndToEnd : public ::testing::TestWithParam<BoxKind>, public test::HidBoxBench {
 protected:
  void SetUp() override { Start(GetParam(), timed, kNavacoProvider.company, 2000); }

  bool Buy(std::u16string amount = u"1000", int16_t port_no = 1) {
    return NavacoPurchase(ctx, port.MessageBuffer, results, amount, u"shop", u"cust", port_no);
  }
  std::u16string ResultMethod(std::array<std::u16string, 10>& out) {
    std::array<std::u16string*, 10> params;
    for (size_t i = 0; i < 10; ++i) params[i] = &out[i];
    return NavacoResultMethod(ctx, results, params);
  }

  sim::SimNavacoTerminal terminal;
  sim::TimedTerminal timed{terminal, [this] { return vloop.TickCount(); }};
};

TEST_P(NavacoEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(timed.messages, (std::vector<std::string>{"\x05", "1000;shop;cust"}));
  // The request follows the ENQ a second later (and the time the box takes
  // over the ENQ's own chunks).
  EXPECT_GE(timed.at[1] - timed.at[0], 1000u);
  EXPECT_LT(timed.at[1] - timed.at[0], 1200u);
  ASSERT_EQ(logic().messages.size(), 2u);
  EXPECT_EQ(logic().messages.back().port, 1);
  EXPECT_EQ(logic().messages.back().baud, 115200u);
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : 2u);
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kSuccess);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 10> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out[0], u"0");
  EXPECT_EQ(out[2], u"987654321098");
  EXPECT_EQ(out[6], u"1000");
  EXPECT_EQ(out[9], u"1");
}

TEST_P(NavacoEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::NavacoFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 10> out;
  EXPECT_EQ(ResultMethod(out), kDecline);
  EXPECT_EQ(out[0], u"51");
}

TEST_P(NavacoEndToEnd, CodeWithoutARowWaitsUntilACancelFromATimer) {
  terminal.fault = sim::NavacoFault::UnknownCode;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kNavacoProvider.company);
  loop.waits = 0;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  // The answer that is no end stays there: the loop sleeps until news.
  EXPECT_LE(loop.waits, 30 * 25);
  std::array<std::u16string, 10> out;
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
  EXPECT_EQ(out[0], u"2");  // its fields were stored all the same
}

TEST_P(NavacoEndToEnd, NoWayOutReturnsFalseWithNothingMoreSent) {
  selection.FeatureMode = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(timed.messages.empty());
  EXPECT_FALSE(port.ExchangeRunning);
  EXPECT_EQ(port.WaitDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, NavacoEndToEnd, ::testing::Values(BoxKind::Feature, BoxKind::Report),
                         test::BoxKindName);

class NavacoStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(timed); }
  bool Buy() { return NavacoPurchase(ctx, port.MessageBuffer, results, u"1000", u"shop", u"cust", 3); }

  sim::SimNavacoTerminal terminal;
  sim::TimedTerminal timed{terminal, [this] { return loop.TickCount(); }};
};

TEST_F(NavacoStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(box.port_messages.size(), 2u);
  // Port 3 at 115200 baud, extra header bytes 0 and 0; the ENQ alone.
  EXPECT_EQ(box.port_messages[0], std::string("\x00\x0A\x03\x00\x01\xC2\x00\x00\x00\x05", 10));
  EXPECT_EQ(box.port_messages[1].substr(9), "1000;shop;cust");
  EXPECT_GE(timed.at[1] - timed.at[0], 1000u);
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<NavacoSlots>().result.RRN, u"987654321098");
}

TEST_F(NavacoStorage, DeclineGivesThePersianMessage) {
  terminal.fault = sim::NavacoFault::Decline;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kDecline);
  EXPECT_EQ(results.Of<NavacoSlots>().result.Trans_Code, u"51");
}

TEST_F(NavacoStorage, ShortAnswerWaitsUntilACancel) {
  terminal.fault = sim::NavacoFault::ShortAnswer;
  CancelAfter(20000, kNavacoProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(results.Of<NavacoSlots>().result.STAN, u"");
}

TEST_F(NavacoStorage, MissingRequestFileReturnsFalseAtTheEnq) {
  files.Remove(box.RequestPath());
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(timed.messages.empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

}  // namespace
}  // namespace qz
