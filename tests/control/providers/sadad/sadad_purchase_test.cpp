// Sadad's purchase and result methods over the simulated exchange, which
// talks straight to the simulated terminal in virtual time (the links and the
// event loop are not part of this).
#include <gtest/gtest.h>

#include "control/providers/sadad/sadad_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/sadad_terminal.h"

namespace qz {
namespace {

using Kind = sim::SadadSeenRequest::Kind;

class SadadPurchaseTest : public ::testing::TestWithParam<int> {
 protected:
  SadadPurchaseTest() { results.Of<SadadSlots>().pos_type = GetParam(); }

  bool Buy(std::u16string amount = u"1500", std::u16string factor = u"7", int16_t port = 2) {
    return SadadPurchase(ctx, buffer, results, SadadBuy2Args(amount, factor, u"1", port), false);
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  Kind PurchaseKind() { return GetParam() == 1 ? Kind::Type1Purchase : Kind::Type2Purchase; }
  std::vector<Kind> Exchange() {
    if (GetParam() == 1) return {Kind::Status, Kind::Type1Purchase};
    return {Kind::Type2Purchase};
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimSadadTerminal terminal{GetParam()};
  sim::IconvCodePage cp{"CP1256"};
  sim::TerminalExchange ctx{terminal, results, kSadadProvider.company, cp};
};

TEST_P(SadadPurchaseTest, PurchaseAnsweredByTheTerminal) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(Kinds(), Exchange());
  ASSERT_FALSE(ctx.sent.empty());
  EXPECT_EQ(ctx.sent.back().port, 2);
  EXPECT_EQ(ctx.pauses, std::vector<uint32_t>{1000});
  EXPECT_TRUE(results.Of<SadadSlots>().done);
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kSadadSuccessText);
  EXPECT_EQ(results.Of<SadadSlots>().result.Response_Code, u"00");
  EXPECT_EQ(results.Of<SadadSlots>().result.Amount, u"0000000001500");
  // The request is left in the message buffer from slot 0.
  EXPECT_EQ(std::string(buffer.slot.begin(), buffer.slot.begin() + ctx.sent.back().message.size()),
            ctx.sent.back().message);

  // The result method: the answer was consumed, so the last text is used.
  std::array<std::u16string, 11> out;
  std::array<std::u16string*, 11> params;
  for (size_t i = 0; i < 11; ++i) params[i] = &out[i];
  EXPECT_EQ(SadadResultMethod(ctx, results, params), kSadadSuccessText);
  EXPECT_EQ(out[0], u"00");
  EXPECT_EQ(out[1], u"0000000001500");
  EXPECT_EQ(out[2], results.Of<SadadSlots>().result.Card_Number);
  EXPECT_EQ(out[10], results.Of<SadadSlots>().result.Terminal_ID);
  EXPECT_EQ(ctx.tags.back(), "SADAD");
}

TEST_P(SadadPurchaseTest, ThroughTheProviderTable) {
  // POS_Send's road: the done flag cleared, a purchase with message number 1.
  const ProviderEntry& entry = *kSadadProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  results.Of<SadadSlots>().done = true;
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"42", u"text", 3}));
  EXPECT_EQ(Kinds(), Exchange());
  EXPECT_EQ(ctx.sent.back().port, 3);
  EXPECT_EQ(terminal.seen().back().amount, "2500");
  EXPECT_EQ(terminal.seen().back().factor, "42");
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kSadadSuccessText);

  // POS_Response's seven texts.
  std::array<std::u16string, 7> out;
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  entry.copy_common(results, texts);
  const SadadFields& f = results.Of<SadadSlots>().result;
  EXPECT_EQ(out, (std::array<std::u16string, 7>{f.Response_Code, f.Card_Number, f.Approval_Code,
                                                f.RRN, f.Transaction_Number, f.Terminal_ID,
                                                f.Proccessing_Code}));
  EXPECT_EQ(out[0], u"00");

  // The parser the tag selects reads an answer into the same slots.
  results.Of<SadadSlots>().result.Response_Code.clear();
  ASSERT_NE(entry.parser, nullptr);
  EXPECT_EQ(entry.parser(call)(terminal.Answer("2500")).text, kSadadSuccessText);
  EXPECT_EQ(results.Of<SadadSlots>().result.Response_Code, u"00");
}

TEST_P(SadadPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    sim::SadadFault fault;
    std::u16string text;
  };
  const Case cases[] = {
      {sim::SadadFault::Decline, u"موجودي کافي نيست51"},
      {sim::SadadFault::UnknownCode, u" خطا در تراکنش کد خطا:99"},
      {sim::SadadFault::TerminalCancel, u"لغو تراکنش"},
      {sim::SadadFault::ShortAnswer, std::u16string(kCancelWaitText)},  // never complete
      {sim::SadadFault::Garbage, std::u16string(kCancelWaitText)},
  };
  for (const Case& c : cases) {
    terminal.fault = c.fault;
    ctx.CancelAt(ctx.clock.TickCount() + 60000);
    EXPECT_TRUE(Buy()) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<SadadSlots>().last_text, c.text) << static_cast<int>(c.fault);
  }
}

TEST_P(SadadPurchaseTest, CancelEndsAWaitWithoutAnswer) {
  ctx.answer_delay_ms = 0xFFFFFF;  // the terminal never answers in time
  const uint32_t start = ctx.clock.TickCount();
  ctx.CancelAt(start + 10000);
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(Kinds(), Exchange());
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 10000u);
  EXPECT_LT(TickDiff(ctx.clock.TickCount(), start), 10100u);

  // Nothing to read afterwards: the result method gives the cancel text.
  std::array<std::u16string, 11> out;
  out.fill(u"host");
  std::array<std::u16string*, 11> params;
  for (size_t i = 0; i < 11; ++i) params[i] = &out[i];
  EXPECT_EQ(SadadResultMethod(ctx, results, params), kCancelWaitText);
  EXPECT_EQ(out[0], u"0");  // the purchase's reset value
}

TEST_P(SadadPurchaseTest, RefusedPurchasesSendNothing) {
  struct Case {
    const char* name;
    std::u16string amount, factor;
    int16_t port;
  };
  const Case cases[] = {
      {"amount longer than its field", std::u16string(14, u'1'), u"7", 2},
      {"invoice over 99 bytes", u"1", std::u16string(100, u'1'), 2},
      {"port 0", u"1", u"7", 0},
      {"port 4", u"1", u"7", 4},
      {"port 258: its low byte, port 2, is used", u"1", u"7", 258},
  };
  for (const Case& c : cases) {
    ResetSadadResult(results.Of<SadadSlots>().result);
    const size_t before = ctx.sent.size();
    const bool res = Buy(c.amount, c.factor, c.port);
    if (c.port == 258) {
      EXPECT_TRUE(res) << c.name;
      EXPECT_EQ(ctx.sent.back().port, 2) << c.name;
      continue;
    }
    if (GetParam() == 1 && c.factor.size() == 100) {
      // Model 1 takes the first ten characters of the invoice number.
      EXPECT_TRUE(res) << c.name;
      continue;
    }
    EXPECT_FALSE(res) << c.name;
    EXPECT_EQ(ctx.sent.size(), before) << c.name;
  }
}

TEST_P(SadadPurchaseTest, FailedDeliveryReturnsFalse) {
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());  // no wait was started
}

TEST_P(SadadPurchaseTest, OtherModelsSendNothing) {
  for (int model : {0, 3, -1}) {
    results.Of<SadadSlots>().pos_type = model;
    EXPECT_FALSE(Buy()) << model;
  }
  EXPECT_TRUE(ctx.sent.empty());
  EXPECT_TRUE(terminal.seen().empty());
}

TEST_P(SadadPurchaseTest, PurchaseInsideAWaitIsRefused) {
  ctx.answer_delay_ms = 0xFFFFFF;
  bool nested = true, tried = false;
  size_t sent_before = 0;
  ctx.on_pump = [&] {
    if (tried || TickDiff(ctx.clock.TickCount(), 1000) < 3000) return;
    tried = true;
    sent_before = ctx.sent.size();
    nested = Buy();
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  EXPECT_FALSE(nested);
  EXPECT_EQ(ctx.sent.size(), sent_before);
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kCancelWaitText);
}

INSTANTIATE_TEST_SUITE_P(Models, SadadPurchaseTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

// Model 1 only: the acknowledgement wait of the status request.
class SadadAckWaitTest : public ::testing::Test {
 protected:
  ProviderResults results;
  MessageBuffer buffer;
  sim::SimSadadTerminal terminal{1};
  sim::IconvCodePage cp{"CP1256"};
  sim::TerminalExchange ctx{terminal, results, kSadadProvider.company, cp};
  bool Buy() { return SadadPurchase(ctx, buffer, results, SadadBuyArgs(1500, 7, 1, 1), true); }
};

TEST_F(SadadAckWaitTest, AcknowledgedStatusGoesStraightOn) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(ctx.tags.front(), "SADAD1");
  EXPECT_EQ(ctx.pauses, std::vector<uint32_t>{1000});  // no acknowledgement pause
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kSadadSuccessText);
}

TEST_F(SadadAckWaitTest, NoAcknowledgementTheSliceRunsOutAndThePurchaseGoesOn) {
  terminal.fault = sim::SadadFault::NoAck;
  const uint32_t start = ctx.clock.TickCount();
  ASSERT_TRUE(Buy());
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 1500u + 1000u);
  EXPECT_EQ(terminal.seen().size(), 2u);
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kSadadSuccessText);
}

TEST_F(SadadAckWaitTest, AnswerThatIsNoAcknowledgementCostsTheFullLimit) {
  terminal.status_reply =
      "\x02"
      "006000"
      "\x15\x03\x03\x0A";  // NAK
  ASSERT_TRUE(Buy());
  EXPECT_EQ(ctx.pauses, (std::vector<uint32_t>{1500, 1000}));
  EXPECT_EQ(terminal.seen().size(), 2u);
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kSadadSuccessText);
}

TEST_F(SadadAckWaitTest, CancelDuringTheHandshakeEndsTheExchange) {
  terminal.fault = sim::SadadFault::NoAck;
  ctx.CancelAt(ctx.clock.TickCount() + 500);
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kCancelWaitText);
  ASSERT_EQ(terminal.seen().size(), 1u);  // the purchase request was not sent
  EXPECT_EQ(terminal.seen()[0].kind, Kind::Status);
  EXPECT_TRUE(ctx.pauses.empty());
}

}  // namespace
}  // namespace qz
