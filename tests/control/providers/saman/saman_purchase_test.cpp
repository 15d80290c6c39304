// Saman Kish's purchase and result methods over the simulated exchange,
// which talks straight to the simulated terminal in virtual time.
#include <gtest/gtest.h>

#include "control/providers/saman/saman_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/saman_terminal.h"

namespace qz {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";
// Labels as raw CP1256 bytes, compared against the label parts of the lines the terminal decoded.
const std::string kInvoiceLabel = "\xD4\xE3\xC7\xD1\xE5\x20\xDD\xC7\x98\xCA\xE6\xD1";
const std::string kCustomerLabel = "\xE3\xD4\xCA\xD1\xED";

// All calls go through ctx, which joins the simulated terminal, the results, the Saman company and
// the code page, and keeps a virtual clock. It also records frames sent, log tags and pauses.
class SamanPurchaseTest : public ::testing::Test {
 protected:
  bool Buy(int32_t amount = 1500, int16_t factor = 7, int16_t port = 2) {
    // SamanBuyArgs gets message id 1, an empty date and empty customer, the invoice as factor, and
    // the port.
    return SamanPurchase(ctx, buffer, results, SamanBuyArgs(1, amount, u"", factor, u"", port));
  }
  bool Buy2(std::u16string amount, std::u16string customer = u"", int16_t port = 1) {
    // Buy2 passes the amount as text, so amounts too long for a number can be sent.
    return SamanPurchase(ctx, buffer, results, SamanBuy2Args(1, amount, u"", u"", customer, port));
  }
  // SamanResultMethod writes its eleven texts through pointers, so Result points each entry at a
  // slot of out.
  std::u16string Result(std::array<std::u16string, 11>& out) {
    std::array<std::u16string*, 11> params;
    for (size_t i = 0; i < out.size(); ++i) params[i] = &out[i];
    return SamanResultMethod(ctx, results, params);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimSamanTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  sim::TerminalExchange ctx{terminal, results, kSamanProvider.company, cp};
};

TEST_F(SamanPurchaseTest, PurchaseIsAnsweredAndReadBack) {
  const uint32_t start = ctx.clock.TickCount();
  ASSERT_TRUE(Buy());
  ASSERT_EQ(terminal.seen().size(), 1u);
  const sim::SamanSeenRequest& seen = terminal.seen()[0];
  EXPECT_EQ(seen.problem, "");
  EXPECT_EQ(seen.amount, "1500");
  ASSERT_EQ(seen.lines.size(), 1u);
  EXPECT_EQ(seen.lines[0], std::make_pair(kInvoiceLabel, std::string("7")));
  ASSERT_EQ(seen.fixed.size(), 5u);
  // The fifth of the five fixed pairs the terminal saw is PrgVer.
  EXPECT_EQ(seen.fixed[4], std::make_pair(std::string("PrgVer"), std::string("v4.0.30319")));
  const auto trailer = SamanTrailer();
  EXPECT_EQ(seen.trailer, std::string(trailer.begin(), trailer.end()));
  ASSERT_EQ(ctx.sent.size(), 1u);
  EXPECT_EQ(ctx.sent[0].port, 2);
  // Both extra header values must be zero.
  EXPECT_EQ(ctx.sent[0].extra1 | ctx.sent[0].extra2, 0);
  // The request is left in the message buffer from slot 1.
  EXPECT_EQ(
      std::string(buffer.slot.begin() + 1, buffer.slot.begin() + 1 + ctx.sent[0].message.size()),
      ctx.sent[0].message);
  // No pause: the 1000 ms first wait takes the acknowledgement, the loop the
  // answer when it comes (300 ms on the line, 1500 ms at the terminal).
  EXPECT_TRUE(ctx.pauses.empty());
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 1800u);
  EXPECT_TRUE(results.Of<SamanSlots>().done);
  EXPECT_EQ(results.Of<SamanSlots>().last_text, kSuccess);

  std::array<std::u16string, 11> out;
  out.fill(u"host");
  // The host's "host" placeholders are all overwritten by the purchase's eleven result texts, in
  // this order.
  EXPECT_EQ(Result(out), kSuccess);
  EXPECT_EQ(out, (std::array<std::u16string, 11>{u"70012345", u"1500", u"1500", u"654321",
                                                 u"123456789012", u"6219861234567890", u"T5551234",
                                                 u"0", u"14030512102030", u"17", u"70012345"}));
  // Every log line of the exchange carries the SAMAN tag.
  for (const std::string& tag : ctx.tags) EXPECT_EQ(tag, "SAMAN");
}

TEST_F(SamanPurchaseTest, AnswersGiveTheirTexts) {
  struct Case {
    sim::SamanFault fault;
    std::u16string text, code;
  };
  const Case cases[] = {
      {sim::SamanFault::Decline, u"عدم موجودي کافي", u"51"},
      {sim::SamanFault::UnknownCode, u" خطا در تراکنش کد خطا:200", u"200"},
  };
  // The fixture is reused, so each case is a fresh purchase made after the previous one.
  for (const Case& c : cases) {
    terminal.fault = c.fault;
    EXPECT_TRUE(Buy());
    EXPECT_EQ(results.Of<SamanSlots>().last_text, c.text);
    EXPECT_EQ(results.Of<SamanSlots>().result.Response_Code, c.code);
  }
}

TEST_F(SamanPurchaseTest, OnlyACancelEndsAWaitForAnAnswerThatNeverComes) {
  terminal.fault = sim::SamanFault::AckOnly;
  const uint32_t start = ctx.clock.TickCount();
  // The terminal only acknowledges, so the wait ends when the cancel at 30000 ms arrives.
  ctx.CancelAt(start + 30000);
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SamanSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 30000u);
  // The result method parses the acknowledgement again: no text, and the
  // host's texts are kept.
  ctx.on_pump = nullptr;
  std::array<std::u16string, 11> out;
  out.fill(u"host");
  EXPECT_EQ(Result(out), u"");
  EXPECT_EQ(out[0], u"host");
}

TEST_F(SamanPurchaseTest, CancelledPurchaseShowsNothingOfThePreviousSale) {
  // A successful sale first leaves its RRN in the results.
  ASSERT_TRUE(Buy());
  ASSERT_EQ(results.Of<SamanSlots>().result.RRN, u"123456789012");
  // A silent terminal, then a cancel after 5000 ms.
  terminal.fault = sim::SamanFault::Silent;
  ctx.CancelAt(ctx.clock.TickCount() + 5000);
  EXPECT_TRUE(Buy());
  std::array<std::u16string, 11> out;
  out.fill(u"host");
  EXPECT_EQ(Result(out), kCancelWaitText);
  // All eleven outputs come back empty, not the earlier sale's values or the host's texts.
  for (const std::u16string& t : out) EXPECT_EQ(t, u"");
}

TEST_F(SamanPurchaseTest, CancelDuringTheFirstWaitEndsOnlyThatWait) {
  // One cancel at each listed tick, as a cashier's clicks give them.
  auto cancel_once_at = [this](std::vector<uint32_t> ticks) {
    // The pump hook cancels once each time the clock reaches the next listed tick. A wrapped
    // difference below 0x80000000 means the tick has been reached even across a counter wrap.
    ctx.on_pump = [this, ticks]() mutable {
      if (!ticks.empty() && TickDiff(ctx.clock.TickCount(), ticks.front()) < 0x80000000u) {
        ticks.erase(ticks.begin());
        ctx.Cancel();
      }
    };
  };
  // The first wait lasts until the acknowledgement (300 ms in). The
  // purchase waits on after a cancel within it; the answer that then comes
  // (1800 ms in) is its result.
  const uint32_t start = ctx.clock.TickCount();
  cancel_once_at({start + 100});
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SamanSlots>().last_text, kSuccess);
  EXPECT_TRUE(results.Of<SamanSlots>().done);
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 1800u);
  // More than one tag shows that logging went on after the cancel inside the first wait.
  EXPECT_GT(ctx.tags.size(), 1u);

  // With no answer coming, a second cancel, in the loop, ends the purchase.
  terminal.fault = sim::SamanFault::Silent;
  const uint32_t again = ctx.clock.TickCount();
  // The cancel at 100 ms falls in the first wait and only ends it; the one at 3000 ms falls in the
  // loop and ends the purchase.
  cancel_once_at({again + 100, again + 3000});
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SamanSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), again), 3000u);
}

TEST_F(SamanPurchaseTest, RefusedPurchasesSendNothing) {
  struct Case {
    const char* name;
    std::u16string amount;
    int16_t port;
    bool device_ready;
  };
  // Port 256 is refused because its low byte is 0, just as port 0 is. Sixty digits make a frame
  // too long for its length fields.
  const Case cases[] = {
      {"no box found since start", u"1500", 1, false},
      {"port 0", u"1500", 0, true},
      {"port 4", u"1500", 4, true},
      {"port 256: its low byte is 0", u"1500", 256, true},
      {"a frame its lengths cannot hold", std::u16string(60, u'1'), 1, true},
  };
  results.Of<SamanSlots>().result.RRN = u"earlier";
  // Filling the buffer with 0xEE makes any write by a refused purchase show up in the comparison
  // below.
  buffer.slot.fill(0xEE);
  const MessageBuffer before = buffer;
  for (const Case& c : cases) {
    ctx.device_ready = c.device_ready;
    EXPECT_FALSE(Buy2(c.amount, u"", c.port)) << c.name;
  }
  EXPECT_TRUE(ctx.sent.empty());
  EXPECT_TRUE(ctx.tags.empty());
  EXPECT_EQ(results.Of<SamanSlots>().result.RRN, u"earlier");  // untouched
  EXPECT_EQ(buffer.slot, before.slot);
  ctx.device_ready = true;
  // 258's low byte is 2, so this purchase is accepted and sent on port 2.
  EXPECT_TRUE(Buy2(u"1500", u"", 258));  // port 2
  EXPECT_EQ(ctx.sent.back().port, 2);
}

TEST_F(SamanPurchaseTest, FailedDeliveryReturnsFalse) {
  // When delivery fails, the purchase returns false before anything is logged.
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());
}

TEST_F(SamanPurchaseTest, PurchaseInsideAWaitIsRefused) {
  terminal.fault = sim::SamanFault::Silent;
  std::optional<bool> nested;
  // Once the clock is at least 3000 ticks past tick 1000, the hook starts one nested purchase
  // during the silent wait and then cancels the outer one.
  ctx.on_pump = [&] {
    if (nested || TickDiff(ctx.clock.TickCount(), 1000) < 3000) return;
    nested = Buy(99);
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  // The nested purchase was refused without sending, so only the outer frame went out.
  EXPECT_EQ(ctx.sent.size(), 1u);
  EXPECT_EQ(results.Of<SamanSlots>().last_text, kCancelWaitText);
}

TEST_F(SamanPurchaseTest, ThroughTheProviderTable) {
  const ProviderEntry& entry = *kSamanProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  // CommonPurchase carries amount, invoice, message and port. Through the table, the message
  // becomes the customer line and no date line is sent.
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"42", u"Ali", 3}));
  const sim::SamanSeenRequest& seen = terminal.seen().back();
  EXPECT_EQ(seen.amount, "2500");
  // No date line: the invoice number, then the message as the customer.
  EXPECT_EQ(seen.lines, (std::vector<std::pair<std::string, std::string>>{
                            {kInvoiceLabel, "42"}, {kCustomerLabel, "Ali"}}));
  EXPECT_EQ(ctx.sent.back().port, 3);
  EXPECT_EQ(results.Of<SamanSlots>().last_text, kSuccess);

  std::array<std::u16string, 7> out;
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  // copy_common maps the Saman result onto the seven common texts; the third comes back as a
  // single space.
  entry.copy_common(results, texts);
  EXPECT_EQ(out, (std::array<std::u16string, 7>{u"0", u"6219861234567890", u" ", u"123456789012",
                                                u"654321", u"T5551234", u"70012345"}));

  results.Of<SamanSlots>().result.Response_Code.clear();
  ASSERT_NE(entry.parser, nullptr);
  // Parsing a made answer with code 55 must set both Response_Code and last_text, which was
  // cleared just before.
  EXPECT_EQ(entry.parser(call)(terminal.Answer("1", 55)).text, u"رمز اشتباه است");
  EXPECT_EQ(results.Of<SamanSlots>().result.Response_Code, u"55");
  EXPECT_EQ(results.Of<SamanSlots>().last_text, u"رمز اشتباه است");
}

}  // namespace
}  // namespace qz
