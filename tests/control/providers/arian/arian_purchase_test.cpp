// Pardakht Novin Arian's two purchase forms and its result method over the
// simulated exchange, which talks straight to the simulated terminal in
// virtual time.
#include <gtest/gtest.h>

#include "control/exchange/exchange_types.h"
#include "control/providers/arian/arian_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/arian_terminal.h"

namespace qz {
namespace {

using Kind = sim::ArianSeenRequest::Kind;
using std::string_literals::operator""s;
// What last_text and the result method return once an answer reads as success.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

enum class Form { First, Second };

class ArianPurchaseTest : public ::testing::TestWithParam<Form> {
 protected:
  // Defaults to a 15000 amount on port 2; the first form is sent with an empty message.
  bool Buy(std::u16string amount = u"15000", int16_t port = 2) {
    return GetParam() == Form::First ? ArianPurchase(ctx, buffer, results, amount, u"", port)
                                     : ArianPurchase2(ctx, buffer, results, amount, port);
  }
  // The expected request kinds, in order; only the second form opens with a handshake.
  std::vector<Kind> Exchange() const {
    if (GetParam() == Form::First) return {Kind::Form1};
    return {Kind::Handshake, Kind::Form2};
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  // Points the eight out-parameters at out's elements; the method writes through them and returns
  // the last text.
  std::u16string ResultMethod(std::array<std::u16string, 8>& out) {
    std::array<std::u16string*, 8> params;
    for (size_t i = 0; i < 8; ++i) params[i] = &out[i];
    return ArianResultMethod(ctx, results, params);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimArianTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  // The exchange talks straight to terminal and keeps what was sent, the pauses taken and the
  // acknowledgement flag in fields the tests read.
  sim::TerminalExchange ctx{terminal, results, kArianProvider.company, cp};
};

TEST_P(ArianPurchaseTest, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(Kinds(), Exchange());
  if (GetParam() == Form::First) {
    ASSERT_EQ(ctx.sent.size(), 1u);
    EXPECT_EQ(ctx.sent[0].message, "@@PNA@@01100051500000000200000000011");
  } else {
    ASSERT_EQ(ctx.sent.size(), 2u);
    EXPECT_EQ(ctx.sent[0].message, "@@@START@@@");
    EXPECT_EQ(ctx.sent[1].message,
              "@@@\x01\xCF\x01\x31\x02\xCF\x05"
              "15000"
              "@@@"s);
    // The reply to the handshake set the acknowledgement flag.
    EXPECT_TRUE(ctx.ack_seen);
  }
  for (const auto& s : ctx.sent) {
    EXPECT_EQ(s.port, 2);
    EXPECT_EQ(s.extra1 + s.extra2, 0);
  }
  // A prompt success answer ends the wait without any pause.
  EXPECT_TRUE(ctx.pauses.empty());
  EXPECT_TRUE(results.Of<ArianSlots>().done);
  EXPECT_EQ(results.Of<ArianSlots>().last_text, kSuccess);

  std::array<std::u16string, 8> out;
  // Filling out with "host" shows any out-parameter the method leaves untouched.
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  // The out order is response code, action code, RRN, terminal ID, card, transaction terminal,
  // date and time, then amount.
  EXPECT_EQ(out, (std::array<std::u16string, 8>{u"0", u"2", u"123456789012", u"12345678",
                                                u"603799******7890", u"000123", u"14030512102030",
                                                u"15000"}));
}

TEST_P(ArianPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    sim::ArianFault fault;
    std::u16string text, response_code, action_code, rrn;
  };
  // Decline and UserCancel end the wait with their table texts. Code 45 is stored but has no row,
  // so the wait runs on to the cancel. The -1 codes and empty RRN of the last two rows are what
  // ResetArianResult leaves.
  const Case cases[] = {
      {sim::ArianFault::Decline, u"موجودي حساب کافي نيست - تراکنش لغو شد ", u"51", u"2",
       u"123456789012"},
      {sim::ArianFault::UserCancel, u"تراکنش توسط کاربر لغو شده است", u"99", u"1", u"123456789012"},
      {sim::ArianFault::UnknownCode, std::u16string(kCancelWaitText), u"45", u"2",
       u"123456789012"},  // stored, waits on
      // Nothing stored: no field of the earlier sale shows, and the codes do
      // not read as success.
      {sim::ArianFault::ShortAnswer, std::u16string(kCancelWaitText), u"-1", u"-1", u""},
      {sim::ArianFault::Silent, std::u16string(kCancelWaitText), u"-1", u"-1", u""},
  };
  for (const Case& c : cases) {
    terminal.fault = c.fault;
    // Seeds an earlier successful sale, action 2 and response 0, so any case that stores nothing
    // would show it if it survived.
    results.Of<ArianSlots>().result = {u"T", u"TT", u"111111111111", u"9", u"C", u"D", 2, 0};
    // The cancel 30000 ticks on ends the waits that the answer itself does not end, and Buy still
    // returns true for those.
    ctx.CancelAt(ctx.clock.TickCount() + 30000);
    // Streaming the fault number labels each failure with its case.
    EXPECT_TRUE(Buy()) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<ArianSlots>().last_text, c.text) << static_cast<int>(c.fault);
    std::array<std::u16string, 8> out;
    out.fill(u"host");
    EXPECT_EQ(ResultMethod(out), c.text) << static_cast<int>(c.fault);
    EXPECT_EQ(out[0], c.response_code) << static_cast<int>(c.fault);
    EXPECT_EQ(out[1], c.action_code) << static_cast<int>(c.fault);
    EXPECT_EQ(out[2], c.rrn) << static_cast<int>(c.fault);
  }
}

TEST_P(ArianPurchaseTest, RefusalsAndFailedDeliveries) {
  // Ports 0 and 4 are refused before anything is sent.
  EXPECT_FALSE(Buy(u"1", 0));
  EXPECT_FALSE(Buy(u"1", 4));
  // 482 and 501 digits are the first amounts whose request passes 513 bytes, as arian_test works
  // out for each form.
  EXPECT_FALSE(Buy(std::u16string(GetParam() == Form::First ? 482 : 501, u'1')));
  EXPECT_TRUE(ctx.sent.empty());
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());
}

TEST_P(ArianPurchaseTest, ThroughTheProviderTable) {
  // POS_Send sends the first form, with its print message.
  const ProviderEntry& entry = *kArianProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  // The second value, 42, leaves no trace in the frame. The amount goes in as 04 then 2500, and
  // the message as 03 then msg, on port 3.
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"42", u"msg", 3}));
  EXPECT_EQ(ctx.sent.back().message, "@@PNA@@011000425000003msg0200000000011");
  EXPECT_EQ(terminal.seen().back().message, "msg");
  EXPECT_EQ(ctx.sent.back().port, 3);

  std::array<std::u16string, 7> out;
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  // copy_common fills seven fields, and the seventh is a single blank.
  entry.copy_common(results, texts);
  EXPECT_EQ(out, (std::array<std::u16string, 7>{u"0", u"603799******7890", u"2", u"123456789012",
                                                u"000123", u"12345678", u" "}));
  // Clears the stored sale, so the parser's result shows only what this answer brings.
  results.Of<ArianSlots>().result = {};
  results.Of<ArianSlots>().last_text.clear();
  // The parser taken from the entry reads a success answer for amount 5 and stores that amount.
  EXPECT_EQ(entry.parser(call)(terminal.Answer("5")).text, kSuccess);
  EXPECT_EQ(results.Of<ArianSlots>().result.Amount, u"5");
}

INSTANTIATE_TEST_SUITE_P(Forms, ArianPurchaseTest, ::testing::Values(Form::First, Form::Second),
                         [](const auto& info) {
                           return info.param == Form::First ? "first_form" : "second_form";
                         });

class ArianHandshakeTest : public ::testing::Test {
 protected:
  // The handshake belongs only to ArianPurchase2, so this fixture always buys the second form, on
  // port 1.
  bool Buy() { return ArianPurchase2(ctx, buffer, results, u"15000", 1); }
  ProviderResults results;
  MessageBuffer buffer;
  sim::SimArianTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  sim::TerminalExchange ctx{terminal, results, kArianProvider.company, cp};
};

TEST_F(ArianHandshakeTest, NoReplyInTenSecondsReturnsFalseWithNothingMoreSent) {
  terminal.fault = sim::ArianFault::NoHandshakeReply;
  // Earlier state that a failed handshake must leave as it was.
  results.Of<ArianSlots>().last_text = u"earlier";
  results.Of<ArianSlots>().done = true;
  const uint32_t start = ctx.clock.TickCount();
  EXPECT_FALSE(Buy());
  // The handshake wait runs at least 10000 ticks of virtual time before it gives up.
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 10000u);
  ASSERT_EQ(ctx.sent.size(), 1u);
  EXPECT_EQ(ctx.sent[0].message, "@@@START@@@");
  EXPECT_EQ(results.Of<ArianSlots>().last_text, u"earlier");
  EXPECT_TRUE(results.Of<ArianSlots>().done);
}

TEST_F(ArianHandshakeTest, AnyReplyAcknowledgesAndEndsTheHandshakeWait) {
  ctx.ack_seen = true;  // cleared before the handshake
  terminal.fault = sim::ArianFault::NoHandshakeReply;
  EXPECT_FALSE(Buy());
  // The flag is cleared even though the handshake then failed.
  EXPECT_FALSE(ctx.ack_seen);
  terminal.fault = sim::ArianFault::None;
  const uint32_t start = ctx.clock.TickCount();
  EXPECT_TRUE(Buy());
  // The ready text came 300 ms on, and the wait ended with it.
  EXPECT_LT(TickDiff(ctx.clock.TickCount(), start), 2000u);
}

TEST_F(ArianHandshakeTest, LastTextOfACancelledSaleDoesNotEndTheNextHandshake) {
  // The parser returns the last text, which still reads "Cancel Wait".
  results.Of<ArianSlots>().last_text = kCancelWaitText;
  // Both frames go out, and the new answer replaces the stale text.
  EXPECT_TRUE(Buy());
  EXPECT_EQ(ctx.sent.size(), 2u);
  EXPECT_EQ(results.Of<ArianSlots>().last_text, kSuccess);
}

TEST_F(ArianHandshakeTest, CancelDuringTheHandshakeSendsNoPurchaseFrame) {
  // With answers delayed 60 s and the cancel 2 s in, the cancel falls inside the handshake wait.
  ctx.answer_delay_ms = 60000;
  ctx.CancelAt(ctx.clock.TickCount() + 2000);
  EXPECT_FALSE(Buy());
  EXPECT_EQ(ctx.sent.size(), 1u);
}

TEST_F(ArianHandshakeTest, ResultMethodBeforeAnyAnswer) {
  std::array<std::u16string, 8> out;
  out.fill(u"host");
  std::array<std::u16string*, 8> params;
  for (size_t i = 0; i < 8; ++i) params[i] = &out[i];
  // Before any answer, the method returns empty text and writes no out-parameter.
  EXPECT_EQ(ArianResultMethod(ctx, results, params), u"");
  for (const auto& t : out) EXPECT_EQ(t, u"host");
  // A last text (the storage link's outdated-box text, say): the codes read 0.
  results.Of<ArianSlots>().last_text = u"text";
  EXPECT_EQ(ArianResultMethod(ctx, results, params), u"text");
  // A default ArianFields holds 0 codes, unlike the -1 that ResetArianResult writes, so these read
  // 0.
  EXPECT_EQ(out[0], u"0");
  EXPECT_EQ(out[1], u"0");
  EXPECT_EQ(out[2], u"");
}

}  // namespace
}  // namespace qz
