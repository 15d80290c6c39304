// Fan Ava's purchase and result methods over the simulated exchange, which
// talks straight to the simulated terminal in virtual time.
#include <gtest/gtest.h>

#include "control/providers/fanava/fanava_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/fanava_terminal.h"

namespace qz {
namespace {

// Expected both in last_text after the purchase and as the result method's return value.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";

// ctx is declared last because members are built in declaration order and ctx is constructed from
// terminal, results and cp.
class FanavaPurchaseTest : public ::testing::Test {
 protected:
  // Defaults: amount "5000" on port 2, with factor "12" and additional text "thanks".
  bool Buy(std::u16string amount = u"5000", int16_t port = 2) {
    return FanavaPurchase(ctx, buffer, results,
                          FanavaPurchaseArgs{u"1", amount, u"12", u"thanks", port});
  }
  // Points each of the eight out slots at the method so it writes the texts in place.
  std::u16string Result(std::array<std::u16string, 8>& out) {
    std::array<std::u16string*, 8> p;
    for (size_t i = 0; i < out.size(); ++i) p[i] = &out[i];
    return FanavaResultMethod(ctx, results, p);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimFanavaTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  sim::TerminalExchange ctx{terminal, results, kFanavaProvider.company, cp};
};

TEST_F(FanavaPurchaseTest, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(terminal.seen().size(), 1u);
  const sim::FanavaSeenRequest& seen = terminal.seen()[0];
  EXPECT_EQ(seen.problem, "");
  EXPECT_EQ(seen.fields.at(0x02), "5000");
  // Both texts are padded to 24 bytes: "thanks" is 6 bytes plus 18 spaces, and factor "12" is 2
  // bytes plus 22 spaces.
  EXPECT_EQ(seen.additional, "thanks" + std::string(18, ' '));
  EXPECT_EQ(seen.factor, "12" + std::string(22, ' '));
  EXPECT_EQ(ctx.sent[0].port, 2);
  // The answer came without the wait pausing even once.
  EXPECT_TRUE(ctx.pauses.empty());
  EXPECT_EQ(results.Of<FanavaSlots>().last_text, kSuccess);

  std::array<std::u16string, 8> out;
  out.fill(u"host");
  EXPECT_EQ(Result(out), kSuccess);
  EXPECT_EQ(out, (std::array<std::u16string, 8>{u"0", u"1", u"432109876543", u"FA778899",
                                                u"5041721234567890", u"112233", u"14030512102030",
                                                u"5000"}));
  // Every tag the exchange logged for this purchase is the provider's own.
  EXPECT_EQ(ctx.tags, std::vector<std::string>(ctx.tags.size(), "FANAVA"));
}

// Each case cancels 30000 ms from its start. Decline and None end the wait on their own; NoCodes
// and Silent run until the cancel. NoCodes follows Decline on the same results, so empty codes
// show that 202/4 did not survive.
TEST_F(FanavaPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    sim::FanavaFault fault;
    std::u16string text, action, response;
  };
  const Case cases[] = {
      {sim::FanavaFault::Decline, u"عدم موجودي کافي", u"4", u"202"},
      // Without the codes the reset codes stay empty: no text, and only a
      // cancel ends the wait (never the codes of the sale before).
      {sim::FanavaFault::NoCodes, std::u16string(kCancelWaitText), u"", u""},
      {sim::FanavaFault::None, kSuccess, u"1", u"0"},
      {sim::FanavaFault::Silent, std::u16string(kCancelWaitText), u"", u""},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so each sets the fault its purchase runs under.
    terminal.fault = c.fault;
    const uint32_t start = ctx.clock.TickCount();
    ctx.CancelAt(start + 30000);
    EXPECT_TRUE(Buy());
    EXPECT_EQ(results.Of<FanavaSlots>().last_text, c.text);
    EXPECT_EQ(results.Of<FanavaSlots>().result.ActionCode, c.action);
    EXPECT_EQ(results.Of<FanavaSlots>().result.ResponseCode, c.response);
    if (c.text == kCancelWaitText) {
      EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 30000u);
    }
  }
}

// Seeds earlier values so the test can show that refused calls leave them untouched. The refused
// calls are a box that is not ready, ports 0, 4 and -1, and a 256-character amount.
TEST_F(FanavaPurchaseTest, RefusedPurchasesSendOrResetNothing) {
  results.Of<FanavaSlots>().result.RRN = u"earlier";
  results.Of<FanavaSlots>().last_text = u"earlier";
  ctx.device_ready = false;
  EXPECT_FALSE(Buy());
  ctx.device_ready = true;
  for (int16_t port : {0, 4, -1}) EXPECT_FALSE(Buy(u"5000", port)) << port;
  EXPECT_FALSE(Buy(std::u16string(256, u'1')));
  EXPECT_TRUE(ctx.sent.empty());
  EXPECT_EQ(results.Of<FanavaSlots>().result.RRN, u"earlier");
  EXPECT_EQ(results.Of<FanavaSlots>().last_text, u"earlier");

  // A failed delivery also returns false, and no exchange tag is logged.
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());
}

// on_pump runs while the silent terminal's wait goes on. Once 3000 ms have passed since tick 1000
// it tries one inner purchase and then cancels, so only the outer purchase's message is sent.
TEST_F(FanavaPurchaseTest, PurchaseInsideAWaitIsRefused) {
  terminal.fault = sim::FanavaFault::Silent;
  std::optional<bool> nested;
  ctx.on_pump = [&] {
    if (nested || TickDiff(ctx.clock.TickCount(), 1000) < 3000) return;
    nested = Buy(u"99");
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(ctx.sent.size(), 1u);
  EXPECT_EQ(results.Of<FanavaSlots>().last_text, kCancelWaitText);
}

// CommonPurchase maps amount, factor, additional text and port onto the provider's own purchase.
// copy_common fills only six of its seven texts, so the last one stays "host".
TEST_F(FanavaPurchaseTest, ThroughTheProviderTable) {
  const ProviderEntry& entry = *kFanavaProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"42", u"msg", 3}));
  EXPECT_EQ(terminal.seen().back().fields.at(0x02), "2500");
  EXPECT_EQ(terminal.seen().back().factor.substr(0, 3), "42 ");
  EXPECT_EQ(terminal.seen().back().additional.substr(0, 4), "msg ");
  EXPECT_EQ(ctx.sent.back().port, 3);

  std::array<std::u16string, 7> out;
  out.fill(u"host");
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  entry.copy_common(results, texts);
  EXPECT_EQ(out, (std::array<std::u16string, 7>{u"0", u"5041721234567890", u"1", u"432109876543",
                                                u"112233", u"FA778899", u"host"}));
  ASSERT_NE(entry.parser, nullptr);
  // Response 227 with action 4 is message 4 of the rules in MessageRules.
  EXPECT_EQ(entry.parser(call)(terminal.Answer("1", 4, 227)).text, u"تراکنش تکراري");
}

}  // namespace
}  // namespace qz
