// Asan Pardakht's purchase and result method over the simulated exchange,
// which talks straight to the simulated terminal in virtual time.
#include <gtest/gtest.h>

#include "control/providers/asan/asan_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/asan_terminal.h"

namespace qz {
namespace {

using Fault = sim::AsanFault;
constexpr std::u16string_view kSuccess = u"تراکنش با موفقيت انجام شد";

// One ProviderResults holds the Asan slots across calls, so Result reads whatever the last Buy
// stored, while the TerminalExchange runs the wait on the terminal's virtual clock.
class AsanPurchaseTest : public ::testing::Test {
 protected:
  // The second argument is the number stored in sent_message_id and matched against the answer's
  // Message_ID: Buy() stores "10", Buy(u"2500", u"11") stores "11". The third argument, fixed at
  // "11", is written right after the amount in the request line.
  bool Buy(std::u16string amount = u"1500", std::u16string factor = u"10", int16_t port = 2) {
    return AsanPurchase(ctx, buffer, results, AsanBuy2Args(amount, factor, u"11", port));
  }
  // Points the nine parameters at out's slots in order and returns the text AsanResultMethod
  // reports.
  std::u16string Result(std::array<std::u16string, 9>& out) {
    std::array<std::u16string*, 9> params;
    for (size_t i = 0; i < 9; ++i) params[i] = &out[i];
    return AsanResultMethod(ctx, results, params);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimAsanTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  // Declared after terminal, results and cp because it is built from them, and members are
  // constructed in declaration order.
  sim::TerminalExchange ctx{terminal, results, kAsanProvider.company, cp};
};

TEST_F(AsanPurchaseTest, PurchaseAnsweredByTheTerminalAndReadBack) {
  // The local clock supplies the request's fourteen-digit timestamp field, year first and seconds
  // last.
  ctx.local_clock.now = {2024, 1, 2, 3, 4, 5};
  ASSERT_TRUE(Buy());
  ASSERT_EQ(ctx.sent.size(), 1u);
  EXPECT_EQ(ctx.sent[0].message, "$PCBUY,1500,11,20240102030405,10,0*41\r\n");
  EXPECT_EQ(ctx.sent[0].port, 2);
  // The sent line is also left in the message buffer, starting at its first byte.
  EXPECT_EQ(std::string(buffer.slot.begin(), buffer.slot.begin() + ctx.sent[0].message.size()),
            ctx.sent[0].message);
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_TRUE(terminal.seen()[0].purchase) << terminal.seen()[0].problem;
  // The second Buy argument, "10", is the number the answer must carry back.
  EXPECT_EQ(results.Of<AsanSlots>().sent_message_id, "10");
  EXPECT_TRUE(results.Of<AsanSlots>().done);
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kSuccess);

  std::array<std::u16string, 9> out;
  // Filling with "host" makes any slot the result method did not write show up as a mismatch.
  out.fill(u"host");
  EXPECT_EQ(Result(out), kSuccess);
  EXPECT_EQ(ctx.tags.back(), "ASANPARDAKHT");
  EXPECT_EQ(out,
            (std::array<std::u16string, 9>{u"0", u"1500", u"123456789012", u"654321", u"0102",
                                           u"987654321", u"12345678", u"6037991234567890", u"10"}));
}

TEST_F(AsanPurchaseTest, ThroughTheProviderTable) {
  // POS_Send("9", "5000", "77", ...): message number 77, invoice number 1.
  const ProviderEntry& entry = *kAsanProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  // Amount 5000, message number 77 and factor 1 reach the terminal, and the request goes to port
  // 1.
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"5000", u"77", u"abc", 1}));
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_EQ(terminal.seen()[0].amount, "5000");
  EXPECT_EQ(terminal.seen()[0].message_id, "77");
  EXPECT_EQ(terminal.seen()[0].factor, "1");
  EXPECT_EQ(ctx.sent[0].port, 1);
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kSuccess);

  std::array<std::u16string, 7> out;
  out.fill(u"host");
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  // Asan fills five of the seven common texts from its fields and writes empty text to the third
  // and seventh.
  entry.copy_common(results, texts);
  const AsanFields& f = results.Of<AsanSlots>().result;
  EXPECT_EQ(out, (std::array<std::u16string, 7>{f.Response_Code, f.Card_Number, u"", f.RRN,
                                                f.Trace_NO, f.Terminal_ID, u""}));
  ASSERT_NE(entry.parser, nullptr);
  // The entry's parser, bound to this call, accepts the terminal's own answer to the request it
  // saw.
  EXPECT_EQ(entry.parser(call)(terminal.Answer(terminal.seen()[0])).text, kSuccess);
}

TEST_F(AsanPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    Fault fault;
    std::u16string text;
  };
  const std::u16string cancel(kCancelWaitText);
  // A refusal or an unknown code ends the wait with its text, a wrong message number ends it with
  // both numbers named, and an answer that never completes keeps the wait going until the cancel.
  const Case cases[] = {
      {Fault::Decline, u"موجودي کافي نيست"},
      {Fault::UnknownCode, u" خطا در تراکنش کد خطا:00"},
      {Fault::WrongMessageId, u"Message ID PC is: 10 ,but Message ID that POS send to PC is: 109"},
      {Fault::NoLineEnd, cancel},
      {Fault::Unterminated, cancel},
  };
  for (const Case& c : cases) {
    terminal.fault = c.fault;
    // Each case gets a fresh cancel 60000 ms of virtual time ahead; for the two incomplete answers
    // it is the only thing that ends the wait.
    ctx.CancelAt(ctx.clock.TickCount() + 60000);
    // Buy returns true for all five cases: the request was delivered and waited on, whatever the
    // answer said.
    EXPECT_TRUE(Buy()) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<AsanSlots>().last_text, c.text) << static_cast<int>(c.fault);
  }
}

TEST_F(AsanPurchaseTest, AnEarlyLineThatIsNoAnswerKeepsTheWaitGoing) {
  // The terminal first sends a line that is no answer, then the real one at least
  // kAnswerAfterEarlyLineMs later; with no extra delay, the elapsed time shows the loop skipped
  // the early line.
  terminal.status_first = true;
  ctx.answer_delay_ms = 0;
  const uint32_t start = ctx.clock.TickCount();
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kSuccess);
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), sim::SimAsanTerminal::kAnswerAfterEarlyLineMs);
}

TEST_F(AsanPurchaseTest, ARequestEmptiesThePreviousSalesFields) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(results.Of<AsanSlots>().result.RRN, u"123456789012");
  // The next sale is answered only with its first fields and no ",*": none
  // of the first sale's texts may show, and its Message_ID may not pass.
  terminal.fault = Fault::Unterminated;
  // With the card cleared and the line cut short, only the first fields can come back.
  terminal.card.clear();
  ctx.CancelAt(ctx.clock.TickCount() + 10000);
  ASSERT_TRUE(Buy(u"2500", u"11"));
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kCancelWaitText);
  // The new request alone has already replaced the stored message number.
  EXPECT_EQ(results.Of<AsanSlots>().sent_message_id, "11");
  EXPECT_EQ(results.Of<AsanSlots>().result.Response_Code, u"0");
  EXPECT_EQ(results.Of<AsanSlots>().result.Message_ID.substr(0, 3), u"11*");  // the cut last field
  // A line that ends its fields early: the emptied Message_ID is no match.
  EXPECT_EQ(ParseAsanAnswer("$POSBUY,0,2500,*00\r\n", "11", results.Of<AsanSlots>().result, cp)
                .text.substr(0, 18),
            u"Message ID PC is: ");
}

TEST_F(AsanPurchaseTest, RefusedPurchasesSendNothing) {
  // A known message number is seeded so that a refused call which touched it would show.
  const std::string before = results.Of<AsanSlots>().sent_message_id = "5";
  ctx.device_ready = false;
  EXPECT_FALSE(Buy());
  ctx.device_ready = true;
  // Ports 0 and 4 are refused; ports 1 to 3 are accepted elsewhere in this file.
  EXPECT_FALSE(Buy(u"1", u"10", 0));
  EXPECT_FALSE(Buy(u"1", u"10", 4));
  // A 480-digit amount makes the line longer than the message buffer can hold.
  EXPECT_FALSE(Buy(std::u16string(480, u'1')));
  EXPECT_TRUE(ctx.sent.empty());
  EXPECT_EQ(results.Of<AsanSlots>().sent_message_id, before);
  // The low byte of the port counts.
  ASSERT_TRUE(Buy(u"1", u"10", 259));
  EXPECT_EQ(ctx.sent.back().port, 3);
}

TEST_F(AsanPurchaseTest, FailedDeliveryReturnsFalse) {
  // Delivery fails before any wait starts, so no tag is recorded.
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());
}

TEST_F(AsanPurchaseTest, PurchaseInsideAWaitIsRefusedAndLeavesTheMessageNumber) {
  // NoLineEnd keeps the outer wait running, which gives the pump hook a chance to call Buy from
  // inside it.
  terminal.fault = Fault::NoLineEnd;
  bool nested = true, tried = false;
  ctx.on_pump = [&] {
    // The hook acts only once, when the tick count is at least 2000 past tick 1000; it then
    // cancels the outer wait.
    if (tried || TickDiff(ctx.clock.TickCount(), 1000) < 2000) return;
    tried = true;
    nested = Buy(u"99", u"55");
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  EXPECT_FALSE(nested);
  EXPECT_EQ(ctx.sent.size(), 1u);
  // The refused nested call with "55" did not replace the outer purchase's "10".
  EXPECT_EQ(results.Of<AsanSlots>().sent_message_id, "10");
}

}  // namespace
}  // namespace qz
