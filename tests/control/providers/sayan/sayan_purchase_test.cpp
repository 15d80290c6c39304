// Sayan Card's purchase and result methods over the simulated exchange, which
// talks straight to the simulated terminal in virtual time.
#include <gtest/gtest.h>

#include "control/exchange/exchange_types.h"
#include "control/providers/sayan/sayan_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/sayan_terminal.h"

namespace qz {
namespace {

using Kind = sim::SayanSeenFrame::Kind;
using std::string_literals::operator""s;
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
// The four-digit field "0018" counts the 18-character body "00010700000004PING" between the
// two-byte opening and closing pairs.
const std::string kPing =
    "\x10\x02"
    "0018"
    "00010700000004PING"
    "\x03\x10"s;
// The acknowledgement is a one-character body "1" between the same pairs, 5 bytes in all.
const std::string kAck =
    "\x10\x02"
    "1"
    "\x03\x10"s;

class SayanPurchaseTest : public ::testing::Test {
 protected:
  bool Buy(std::u16string amount = u"1500", int16_t port = 2) {
    return SayanPurchase(ctx, buffer, results, amount, port);
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  // The four outputs are passed as pointers. Callers preset them to "host" to see which ones the
  // method writes.
  std::u16string ResultMethod(std::array<std::u16string, 4>& out) {
    std::array<std::u16string*, 4> params{&out[0], &out[1], &out[2], &out[3]};
    return SayanResultMethod(ctx, results, params);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimSayanTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  // The exchange drives the terminal directly on a virtual clock. It records sent messages,
  // pauses, wait tags and delivery options.
  sim::TerminalExchange ctx{terminal, results, kSayanProvider.company, cp};
};

TEST_F(SayanPurchaseTest, PingThenAcknowledgementAndPurchaseThenTheAnsweredFrameAcknowledged) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(ctx.sent.size(), 3u);
  EXPECT_EQ(ctx.sent[0].message, kPing);
  EXPECT_EQ(ctx.sent[0].extra1, 0);
  EXPECT_EQ(ctx.sent[0].extra2, 0);
  // The PING answer's acknowledgement travels in the same message as the purchase frame. This
  // message's extra bytes are 20 and 6, where the PING's were 0 and 0.
  EXPECT_EQ(ctx.sent[1].message, kAck +
                                     "\x10\x02"
                                     "0042"
                                     "000200031000060000000004100012"
                                     "000000001500"
                                     "\x03\x10");
  EXPECT_EQ(ctx.sent[1].extra1, 20);
  EXPECT_EQ(ctx.sent[1].extra2, 6);
  EXPECT_EQ(ctx.sent[2].message, kAck);  // the answer's acknowledgement
  for (const auto& s : ctx.sent) EXPECT_EQ(s.port, 2);
  // 500 ms before the purchase frame, 500 ms before the acknowledgement.
  EXPECT_EQ(ctx.pauses, (std::vector<uint32_t>{500, 500}));
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Ping, Kind::Ack, Kind::Purchase, Kind::Ack}));
  // Two waits tagged "SAYAN" run: one for the PING answer and one for the purchase answer.
  EXPECT_EQ(ctx.tags, (std::vector<std::string>{"SAYAN", "SAYAN"}));
  EXPECT_TRUE(results.Of<SayanSlots>().done);
  EXPECT_TRUE(results.Of<SayanSlots>().acknowledged);
  EXPECT_EQ(results.Of<SayanSlots>().port, 2);
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kSuccess);

  std::array<std::u16string, 4> out;
  out.fill(u"host");
  // The result method returns the last text and fills response code, RRN, trace number and
  // date-time, in that order.
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out, (std::array<std::u16string, 4>{u"0", u"987654321098", u"123456",
                                                u"14/03/01 - 12:30:45"}));
}

TEST_F(SayanPurchaseTest, UnansweredPingReturnsFalseWithNothingMoreSent) {
  terminal.fault = sim::SayanFault::NoPingAnswer;
  // The preset text shows the purchase clears last_text even when the PING goes unanswered.
  results.Of<SayanSlots>().last_text = u"earlier";
  const uint32_t start = ctx.clock.TickCount();
  EXPECT_FALSE(Buy());
  EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Ping});
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 3000u);
  EXPECT_TRUE(results.Of<SayanSlots>().done);  // kept
  EXPECT_EQ(results.Of<SayanSlots>().last_text, u"");
}

TEST_F(SayanPurchaseTest, AnswersAndWhatThePurchaseReturns) {
  struct Case {
    sim::SayanFault fault;
    bool res;
    std::u16string text, response_code, trace;
    size_t acks;  // the terminal's, the payload's included
  };
  // An ack count of 1 means only the payload's acknowledgement of the PING answer, with the answer
  // frame itself left unacknowledged. Code 250 has no table row, so it gets the generic text and
  // the purchase returns false. The other cases end at the 30000-tick cancel.
  const Case cases[] = {
      {sim::SayanFault::Decline, true, u"عدم موجودي کافي", u"51", u"", 2},
      {sim::SayanFault::HighCode, false, u" خطا در تراکنش کد خطا:250", u"250", u"", 1},
      {sim::SayanFault::OtherHead, true, std::u16string(kCancelWaitText), u"0", u"123456",
       2},  // stored, no text
      {sim::SayanFault::BadCode, false, std::u16string(kCancelWaitText), u"", u"", 1},
      {sim::SayanFault::Silent, false, std::u16string(kCancelWaitText), u"", u"", 1},
  };
  for (const Case& c : cases) {
    sim::SimSayanTerminal t;
    t.fault = c.fault;
    sim::TerminalExchange x{t, results, kSayanProvider.company, cp};
    // What an earlier sale left is not shown.
    results.Of<SayanSlots>().result = {u"0", u"111111111111", u"999999", u"old"};
    x.CancelAt(x.clock.TickCount() + 30000);
    EXPECT_EQ(SayanPurchase(x, buffer, results, u"1500", 1), c.res) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<SayanSlots>().last_text, c.text) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<SayanSlots>().result.Response_Code, c.response_code)
        << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<SayanSlots>().result.Trace_Number, c.trace) << static_cast<int>(c.fault);
    EXPECT_NE(results.Of<SayanSlots>().result.RRN, u"111111111111") << static_cast<int>(c.fault);
    EXPECT_EQ(t.acknowledgements(), c.acks) << static_cast<int>(c.fault);
  }
}

TEST_F(SayanPurchaseTest, ResultMethodWhileThePurchaseWaitsAnswersTheBusyText) {
  terminal.fault = sim::SayanFault::Silent;
  std::optional<std::u16string> busy;
  std::array<std::u16string, 4> out;
  out.fill(u"host");
  // This runs on each pump. It fires once, after the second tagged wait (the answer wait) has
  // begun. It then calls the result method and cancels.
  ctx.on_pump = [&] {
    if (busy || ctx.tags.size() < 2) return;
    const size_t waits = ctx.tags.size();
    busy = ResultMethod(out);
    // While a purchase waits, the result method returns the busy text without polling and without
    // writing its outputs.
    EXPECT_EQ(ctx.tags.size(), waits);  // nothing polled
    ctx.Cancel();
  };
  EXPECT_FALSE(Buy());
  ASSERT_TRUE(busy.has_value());
  EXPECT_EQ(*busy, kSayanBusyText);
  for (const auto& t : out) EXPECT_EQ(t, u"host");
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kCancelWaitText);
}

TEST_F(SayanPurchaseTest, ResultMethodBeforeAnyPurchasePollsOnce) {
  std::array<std::u16string, 4> out;
  out.fill(u"host");
  // With no purchase yet, the result method polls once under the tag, returns empty text and
  // leaves the outputs as they were.
  EXPECT_EQ(ResultMethod(out), u"");
  EXPECT_EQ(ctx.tags, std::vector<std::string>{"SAYAN"});
  for (const auto& t : out) EXPECT_EQ(t, u"host");
}

TEST_F(SayanPurchaseTest, RefusalsSendNothing) {
  // A device that is not ready is refused before anything is sent, and last_text keeps its earlier
  // value.
  ctx.device_ready = false;
  results.Of<SayanSlots>().last_text = u"earlier";
  EXPECT_FALSE(Buy());
  EXPECT_EQ(results.Of<SayanSlots>().last_text, u"earlier");  // nothing cleared
  ctx.device_ready = true;
  // Ports 0 and 4 are refused, and 446 amount characters are refused. Nothing is sent and the
  // stored port stays 0.
  EXPECT_FALSE(Buy(u"1", 0));
  EXPECT_FALSE(Buy(u"1", 4));
  EXPECT_FALSE(Buy(std::u16string(446, u'1')));
  EXPECT_TRUE(ctx.sent.empty());
  EXPECT_EQ(results.Of<SayanSlots>().port, 0);
  // 445 characters fit, and port 258 is port 2.
  EXPECT_TRUE(Buy(std::u16string(445, u'1'), 258));
  EXPECT_EQ(ctx.sent[1].message.size(), 488u);
  EXPECT_EQ(ctx.sent[1].port, 2);
}

// Answers every message but an acknowledgement with two status frames.
class TwoStatusFrames : public sim::SimTerminal {
 public:
  // Records each message. An acknowledgement gets no reply. Anything else gets one reply holding
  // two status frames, each with head "003" and value "000".
  sim::TerminalReplies Receive(std::string_view m) override {
    messages.emplace_back(m);
    if (m == kAck) return {};
    const std::string status =
        "\x10\x02"
        "003"
        "000"
        "\x03\x10"s;
    return {{0, status + status}};
  }
  sim::TerminalTally Tally() const override { return {}; }
  std::vector<std::string> messages;
};

TEST_F(SayanPurchaseTest, PingWaitAcknowledgesOnlyFrameEndsAfterTheFirst) {
  TwoStatusFrames t;
  sim::TerminalExchange x{t, results, kSayanProvider.company, cp};
  x.CancelAt(x.clock.TickCount() + 10000);
  EXPECT_TRUE(SayanPurchase(x, buffer, results, u"1500", 1));
  ASSERT_EQ(t.messages.size(), 5u);
  EXPECT_EQ(t.messages[0], kPing);
  // The first frame end ends the PING wait and is acknowledged inside the 55-byte payload. The
  // second, from the same reply, gets this standalone acknowledgement.
  EXPECT_EQ(t.messages[1], kAck);  // the PING wait's: the second frame end only
  EXPECT_EQ(t.messages[2].size(), 55u);
  EXPECT_EQ(t.messages[3], kAck);  // after the purchase frame: both frame ends
  EXPECT_EQ(t.messages[4], kAck);
  // Head 3 maps to no text, so the wait runs to the 10000-tick cancel, yet the purchase returns
  // true.
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kCancelWaitText);  // head 3: no text
}

TEST_F(SayanPurchaseTest, FailedDeliveryOfThePingReturnsFalse) {
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  // A failed PING delivery ends the purchase before any tagged wait begins.
  EXPECT_TRUE(ctx.tags.empty());
}

TEST_F(SayanPurchaseTest, CancelDuringThePingWaitSendsNoPurchase) {
  terminal.ping_answer_after_ms = 2000;
  // The cancel at 1000 ticks lands before the 2000 ms PING answer, so no purchase frame follows.
  ctx.CancelAt(ctx.clock.TickCount() + 1000);
  EXPECT_FALSE(Buy());
  EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Ping});
}

TEST_F(SayanPurchaseTest, ThroughTheProviderTable) {
  const ProviderEntry& entry = *kSayanProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  // The common arguments carry amount 2500, invoice 42, a text and port 3. The terminal's tally
  // and the last message's port confirm that amount and port were used.
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"42", u"text", 3}));
  EXPECT_EQ(terminal.Tally().last_amount, "2500");
  EXPECT_EQ(ctx.sent.back().port, 3);

  std::array<std::u16string, 7> out;
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  // The Sayan fields map into seven common slots: response code first, RRN fourth, trace number
  // fifth. The other four are " ".
  entry.copy_common(results, texts);
  EXPECT_EQ(out, (std::array<std::u16string, 7>{u"0", u" ", u" ", u"987654321098", u"123456", u" ",
                                                u" "}));

  // The parser the tag selects acknowledges to the last purchase's port.
  const size_t sent = ctx.sent.size();
  // Code "051" gives the decline text. The parser sends exactly one acknowledgement, to port 3.
  EXPECT_EQ(entry.parser(call)(terminal.AnswerFrame("007", "051")).text, u"عدم موجودي کافي");
  ASSERT_EQ(ctx.sent.size(), sent + 1);
  EXPECT_EQ(ctx.sent.back().message, kAck);
  EXPECT_EQ(ctx.sent.back().port, 3);
}

}  // namespace
}  // namespace qz
