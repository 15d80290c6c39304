// NavaCo's purchase and result methods over the simulated exchange, which
// talks straight to the simulated terminal in virtual time.
#include <gtest/gtest.h>

#include "control/exchange/exchange_types.h"
#include "control/providers/navaco/navaco_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/navaco_terminal.h"
#include "tests/sim/timed_terminal.h"

namespace qz {
namespace {

using Kind = sim::NavacoSeenMessage::Kind;
// The success text of the NavaCo result table, reported both by the purchase and by the result
// method.
constexpr char16_t kSuccess[] = u"تراکنش موفق";

// timed wraps terminal and stamps each message with ctx's virtual clock. ctx is built on timed, so
// it must be declared after it. timed's clock lambda reaches ctx only when it is called, which
// happens after construction.
class NavacoPurchaseTest : public ::testing::Test {
 protected:
  // The defaults make a valid request on port 2; tests pass their own texts or ports to reach the
  // refusals.
  bool Buy(std::u16string amount = u"1000", std::u16string merchant = u"shop",
           std::u16string customer = u"cust", int16_t port = 2) {
    return NavacoPurchase(ctx, buffer, results, amount, merchant, customer, port);
  }
  // The kind of each message the simulated terminal saw, in arrival order.
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  // Points the ten result parameters at out's slots so NavacoResultMethod writes into them; the
  // return is the text the method reports.
  std::u16string ResultMethod(std::array<std::u16string, 10>& out) {
    std::array<std::u16string*, 10> params;
    for (size_t i = 0; i < 10; ++i) params[i] = &out[i];
    return NavacoResultMethod(ctx, results, params);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimNavacoTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  sim::TimedTerminal timed{terminal, [this] { return ctx.clock.TickCount(); }};
  sim::TerminalExchange ctx{timed, results, kNavacoProvider.company, cp};
};

TEST_F(NavacoPurchaseTest, EnqThenTheRequestASecondLaterThenTheAnswer) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(timed.messages, (std::vector<std::string>{"\x05", "1000;shop;cust"}));
  // Exactly 1000 here, and that single pause is the only one recorded: the gap between the ENQ and
  // the request.
  EXPECT_EQ(timed.at[1] - timed.at[0], 1000u);
  EXPECT_EQ(ctx.pauses, std::vector<uint32_t>{1000});
  for (const auto& s : ctx.sent) {
    EXPECT_EQ(s.port, 2);
    EXPECT_EQ(s.extra1, 0);
    EXPECT_EQ(s.extra2, 0);
  }
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Enq, Kind::Purchase}));
  EXPECT_EQ(terminal.seen().back().merchant, "shop");
  EXPECT_EQ(terminal.seen().back().customer, "cust");
  EXPECT_TRUE(results.Of<NavacoSlots>().done);
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kSuccess);
  EXPECT_EQ(ctx.tags.back(), "NAVACO");

  // The answer stays: the result method parses it again and copies the ten.
  std::array<std::u16string, 10> out;
  // Prefilled with "host" so any slot the method leaves unwritten would show.
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out, (std::array<std::u16string, 10>{u"0", u"123456", u"987654321098", u"T0012345",
                                                 u"M00098765", u"603799******1234", u"1000",
                                                 u"1403/05/12", u"10:20:30", u"1"}));
}

// Each case runs a whole purchase with a cancel 30 s ahead. An answer whose code has a row ends
// the wait with that row's text. Any other answer leaves the loop waiting until the cancel, which
// yields kCancelWaitText.
TEST_F(NavacoPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    sim::NavacoFault fault;
    std::u16string text;
    std::u16string trans_code;
  };
  const Case cases[] = {
      {sim::NavacoFault::Decline, u"موجودي کافي نمي باشد", u"51"},
      {sim::NavacoFault::UnknownCode, std::u16string(kCancelWaitText),
       u"2"},  // stored, no row: waits on
      {sim::NavacoFault::NotANumber, std::u16string(kCancelWaitText), u"abc"},
      {sim::NavacoFault::ShortAnswer, std::u16string(kCancelWaitText), u""},  // nothing stored
      {sim::NavacoFault::Silent, std::u16string(kCancelWaitText), u""},
  };
  for (const Case& c : cases) {
    terminal.fault = c.fault;
    // Seeded so the check shows a replacement: by the parsed code when the answer had enough
    // fields, or by the empty text the field got when the request went out.
    results.Of<NavacoSlots>().result.Trans_Code = u"earlier sale";
    ctx.CancelAt(ctx.clock.TickCount() + 30000);
    // A wait that ends by cancel still returns true.
    EXPECT_TRUE(Buy()) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<NavacoSlots>().last_text, c.text) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<NavacoSlots>().result.Trans_Code, c.trans_code)
        << static_cast<int>(c.fault);
  }
}

TEST_F(NavacoPurchaseTest, AnswerBehindAckLettersIsReadTheSame) {
  // The answer arrives behind the letters "ACK"; the parser still finds its fields.
  terminal.prefix = "ACK";
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<NavacoSlots>().result.STAN, u"123456");
}

// The answer comes 60 s after the request but the cancel comes at 5 s, so the purchase ends first
// and the result method is left to pick up the late answer.
TEST_F(NavacoPurchaseTest, ResultMethodAfterACancelGivesThePurchasesText) {
  terminal.answer_after_ms = 60000;
  ctx.CancelAt(ctx.clock.TickCount() + 5000);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kCancelWaitText);
  std::array<std::u16string, 10> out;
  out.fill(u"host");
  // Nothing came yet: the purchase's text, and the fields emptied when the
  // request went out.
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
  // All ten slots are emptied, the "host" texts included.
  for (const auto& t : out) EXPECT_EQ(t, u"");
  // The answer comes later: the method's own wait reads it, copies the
  // fields and still answers the purchase's text.
  ctx.clock.Advance(60000);
  // After the clock passes the answer's time, the method's own wait stores it. The reported text
  // stays the purchase's cancel text, not the success text.
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
  EXPECT_EQ(out[0], u"0");
  EXPECT_EQ(out[1], u"123456");
}

// With no purchase ever made, the method returns an empty text and writes no slot.
TEST_F(NavacoPurchaseTest, ResultMethodWithNothingKeepsTheHostsTexts) {
  std::array<std::u16string, 10> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), u"");
  for (const auto& t : out) EXPECT_EQ(t, u"host");
}

// Two limits are shown here. The port is taken from the low byte: 256 gives 0 and is refused,
// while 259 gives 3. The request is two semicolons plus the texts: 512 digits make 514 bytes and
// are refused, 511 make 513 and fit.
TEST_F(NavacoPurchaseTest, RefusalsAndFailedDeliveries) {
  // Ports outside 1 to 3 (by the low byte) and requests beyond the buffer
  // send nothing.
  EXPECT_FALSE(Buy(u"1", u"", u"", 0));
  EXPECT_FALSE(Buy(u"1", u"", u"", 4));
  EXPECT_FALSE(Buy(u"1", u"", u"", 256));
  EXPECT_FALSE(Buy(std::u16string(512, u'1'), u"", u""));  // 514 bytes
  EXPECT_TRUE(ctx.sent.empty());
  // 513 bytes fit.
  terminal.fault = sim::NavacoFault::Decline;
  EXPECT_TRUE(Buy(std::u16string(511, u'1'), u"", u"", 259));
  EXPECT_EQ(ctx.sent.back().message.size(), 513u);
  EXPECT_EQ(ctx.sent.back().port, 3);

  // The ENQ cannot go out: False, nothing more sent, no wait.
  ctx.sent.clear();
  ctx.tags.clear();
  // Here the first send, the ENQ, fails.
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());
  // The single pause belongs to the 513-byte purchase; the failed one never reached its one-second
  // pause.
  EXPECT_TRUE(ctx.pauses.size() == 1u);  // only the earlier purchase's
}

TEST_F(NavacoPurchaseTest, PurchaseInsideAWaitIsRefused) {
  terminal.fault = sim::NavacoFault::Silent;
  std::optional<bool> nested;
  // on_pump runs inside the outer wait. Once a tag shows the wait has started, it tries one nested
  // purchase, checks that it sent nothing, then cancels the outer wait. nested keeps this to one
  // try.
  ctx.on_pump = [&] {
    if (nested || ctx.tags.empty()) return;
    const size_t before = ctx.sent.size();
    nested = Buy();
    EXPECT_EQ(ctx.sent.size(), before);
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
}

// The table's purchase takes the amount and port from CommonPurchase and uses the third text
// ("receipt") as both merchant and customer.
TEST_F(NavacoPurchaseTest, ThroughTheProviderTable) {
  const ProviderEntry& entry = *kNavacoProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"42", u"receipt", 1}));
  EXPECT_EQ(timed.messages.back(), "2500;receipt;receipt");
  EXPECT_EQ(ctx.sent.back().port, 1);

  std::array<std::u16string, 7> out;
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  // copy_common fills the seven common slots in the order Trans_Code, PAN, transactionStatus, RRN,
  // STAN, Terminal, Merchant.
  entry.copy_common(results, texts);
  EXPECT_EQ(out, (std::array<std::u16string, 7>{u"0", u"603799******1234", u"1", u"987654321098",
                                                u"123456", u"T0012345", u"M00098765"}));

  // Cleared so the Amount check can only pass by the parser's own write.
  results.Of<NavacoSlots>().result = {};
  // parser(call) gives a function that parses an answer into results and returns the code's text.
  EXPECT_EQ(entry.parser(call)(terminal.Answer("5")).text, kSuccess);
  EXPECT_EQ(results.Of<NavacoSlots>().result.Amount, u"5");
}

}  // namespace
}  // namespace qz
