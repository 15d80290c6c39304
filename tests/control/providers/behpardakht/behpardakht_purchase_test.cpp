// Behpardakht's purchase and result methods over the simulated exchange,
// which talks straight to the simulated terminal in virtual time, in both
// protocols.
#include <gtest/gtest.h>

#include "control/providers/behpardakht/behpardakht_exchange.h"
#include "control/providers/common/code_table.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/behpardakht_terminal.h"

namespace qz {
namespace {

using Kind = sim::BehpardakhtSeenRequest::Kind;
using Fault = sim::BehpardakhtFault;

// Protocol 1's success text; the next line holds protocol 3's, and the two differ.
constexpr std::u16string_view kSuccess1 = u"تراکنش با موفقيت انجام شده است";
constexpr std::u16string_view kSuccess3 = u"تراکنش با موفقيت انجام شد";

// Runs every case once per protocol. The constructor selects the protocol on results, and the
// terminal is built for the same one.
class BehpardakhtPurchaseTest : public ::testing::TestWithParam<int> {
 protected:
  BehpardakhtPurchaseTest() {
    SelectBehpardakhtProtocol(results, static_cast<int16_t>(GetParam()));
  }

  bool Protocol1() const { return GetParam() == 1; }
  // "42" goes out as the request number and "thanks" as the message text; the amount and port vary
  // by case.
  bool Buy(std::u16string amount = u"1500", int16_t port = 2) {
    return BehpardakhtPurchase(ctx, buffer, results,
                               BehpardakhtBuy2Args(amount, u"42", u"thanks", port));
  }
  std::vector<Kind> Kinds() const {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  std::vector<Kind> Exchange() const {
    if (Protocol1()) return {Kind::ReadyQuery, Kind::Purchase1};
    return {Kind::Purchase3};
  }
  std::u16string_view Success() const { return Protocol1() ? kSuccess1 : kSuccess3; }
  // The result method fills a different set of texts depending on how many parameters it gets, so
  // N stays a template argument.
  template <size_t N>
  std::u16string Result(std::array<std::u16string, N>& out) {
    std::array<std::u16string*, N> params;
    for (size_t i = 0; i < N; ++i) params[i] = &out[i];
    return BehpardakhtResultMethod(ctx, results, params);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimBehpardakhtTerminal terminal{GetParam()};
  sim::IconvCodePage cp{"CP1256"};
  // Built last, from the members above, which are constructed first because of declaration order.
  sim::TerminalExchange ctx{terminal, results, kBehpardakhtProvider.company, cp};
};

TEST_P(BehpardakhtPurchaseTest, PurchaseAnsweredByTheTerminalAndReadBackByTheThreeResultMethods) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(Kinds(), Exchange());
  EXPECT_EQ(terminal.seen().back().amount, "1500");
  ASSERT_FALSE(ctx.sent.empty());
  EXPECT_EQ(ctx.sent.back().port, 2);
  // Both extra values on the sent message stay zero.
  EXPECT_EQ(ctx.sent.back().extra1, 0);
  EXPECT_EQ(ctx.sent.back().extra2, 0);
  EXPECT_TRUE(results.Of<BehpardakhtSlots>().done);
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, Success());
  // Only protocol 1 carries the request number and message text to the terminal, and its purchase
  // records no pauses.
  if (Protocol1()) {
    EXPECT_EQ(terminal.seen().back().request_no, "42");
    EXPECT_EQ(terminal.seen().back().message, "thanks");
    EXPECT_TRUE(ctx.pauses.empty());
  }

  const BehpardakhtFields& f = results.Of<BehpardakhtSlots>().result;
  EXPECT_EQ(f.Response_Code, u"00");
  EXPECT_EQ(f.RRN, u"123456789012");
  EXPECT_EQ(f.Terminal_ID, u"12345678");
  EXPECT_EQ(f.Transaction_SN, u"123456");
  // Protocol 1 never writes the trace number: it keeps the purchase's "0".
  EXPECT_EQ(f.Trace_Number, Protocol1() ? u"0" : u"789012");
  // Protocol 1 stores a shorter card number and a twelve-digit, zero-padded amount.
  EXPECT_EQ(f.Card_Number, Protocol1() ? u"60371234" : u"6037991234567890");
  EXPECT_EQ(f.Amount, Protocol1() ? u"000000001500" : u"1500");

  std::array<std::u16string, 10> all;
  all.fill(u"host");
  // With ten parameters, the result method returns the stored texts in Texts() order.
  EXPECT_EQ(Result(all), Success());
  EXPECT_EQ(ctx.tags.back(), "BEHPARDAKHT");
  std::array<std::u16string, 10> expected;
  const auto texts = results.Of<BehpardakhtSlots>().result.Texts();
  for (size_t i = 0; i < 10; ++i) expected[i] = *texts[i];
  EXPECT_EQ(all, expected);

  // Nine texts: Response_Code to Shomare_Hesab.
  std::array<std::u16string, 9> nine;
  nine.fill(u"host");
  EXPECT_EQ(Result(nine), Success());
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(nine[i], expected[i]) << i;
  // Eight texts: Transaction_SN to Shomare_Hesab.
  std::array<std::u16string, 8> eight;
  eight.fill(u"host");
  EXPECT_EQ(Result(eight), Success());
  // Eight parameters skip the first stored text, so slot i holds expected[i + 1].
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(eight[i], expected[i + 1]) << i;
}

TEST_P(BehpardakhtPurchaseTest, ThroughTheProviderTable) {
  const ProviderEntry& entry = *kBehpardakhtProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  // Amount 2500, request number 77 and text abc reach the terminal, and the request goes to port
  // 3.
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"77", u"abc", 3}));
  EXPECT_EQ(Kinds(), Exchange());
  EXPECT_EQ(ctx.sent.back().port, 3);
  EXPECT_EQ(terminal.seen().back().amount, "2500");
  if (Protocol1()) {
    EXPECT_EQ(terminal.seen().back().request_no, "77");
    EXPECT_EQ(terminal.seen().back().message, "abc");
  }

  std::array<std::u16string, 7> out;
  out.fill(u"host");
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  // Unlike Asan, Behpardakht fills the seventh common text, from Transaction_SN; the third is
  // empty.
  entry.copy_common(results, texts);
  const BehpardakhtFields& f = results.Of<BehpardakhtSlots>().result;
  EXPECT_EQ(out, (std::array<std::u16string, 7>{f.Response_Code, f.Card_Number, u"", f.RRN,
                                                f.Trace_Number, f.Terminal_ID, f.Transaction_SN}));

  // Clearing the code first shows that the parser call below is what writes it.
  results.Of<BehpardakhtSlots>().result.Response_Code.clear();
  ASSERT_NE(entry.parser, nullptr);
  // The terminal builds the answer for the selected protocol itself.
  const std::string answer = Protocol1() ? terminal.Answer1("2500") : terminal.Answer3("2500");
  EXPECT_EQ(entry.parser(call)(answer).text, Success());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().result.Response_Code, u"00");
}

TEST_P(BehpardakhtPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    Fault fault;
    std::u16string text1, text3;
  };
  const std::u16string cancel(kCancelWaitText);
  // Protocol 1 ends the wait on an unknown code, giving the error text with the code appended, and
  // treats an answer with no code as success. Protocol 3 keeps waiting in both cases until the
  // cancel.
  const Case cases[] = {
      {Fault::Decline, u"موجودي حساب کافي نيست", u"موجودي حساب کافي نيست"},
      {Fault::UnknownCode, u" خطا در تراکنش کد خطا:7Z", cancel},  // protocol 3: no row, no text
      {Fault::TerminalCancel, u"لغو تراکنش", u"تراکنش لغو شده است"},
      {Fault::ShortAnswer, cancel, cancel},  // never complete
      {Fault::Garbage, cancel, cancel},
      {Fault::NoCode, std::u16string(kSuccess1), cancel},  // protocol 3: no code, no result
  };
  for (const Case& c : cases) {
    terminal.fault = c.fault;
    // Each case gets its own cancel 60000 ms ahead; for the answers that never complete, the
    // cancel is what ends the wait.
    ctx.CancelAt(ctx.clock.TickCount() + 60000);
    EXPECT_TRUE(Buy()) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, Protocol1() ? c.text1 : c.text3)
        << static_cast<int>(c.fault);
  }
}

TEST_P(BehpardakhtPurchaseTest, AnEarlyFrameThatIsNoResultKeepsTheWaitGoing) {
  // The terminal first sends a frame that is not a result. The wait must skip it and end only with
  // the real answer, at least kAnswerAfterEarlyFrameMs later.
  terminal.status_first = true;
  ctx.answer_delay_ms = 0;
  const uint32_t start = ctx.clock.TickCount();
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, Success());
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start),
            sim::SimBehpardakhtTerminal::kAnswerAfterEarlyFrameMs);
  EXPECT_EQ(results.Of<BehpardakhtSlots>().result.Response_Code, u"00");
}

TEST_P(BehpardakhtPurchaseTest, EachPurchaseStartsFromFreshTexts) {
  SetAllTexts(results.Of<BehpardakhtSlots>().result, u"00");  // the previous sale's
  terminal.ready_reply = "ACK";                               // acknowledges, stores nothing
  terminal.fault = Fault::Garbage;                            // no answer that completes
  // The cancel after 5000 ms is what ends this wait.
  ctx.CancelAt(ctx.clock.TickCount() + 5000);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, kCancelWaitText);
  // Protocol 1: "0" in the nine texts, Response_Code empty; protocol 3: all empty.
  const std::u16string fresh = Protocol1() ? u"0" : u"";
  const BehpardakhtFields& f = results.Of<BehpardakhtSlots>().result;
  // The request resets the stored texts before any answer arrives, and under both protocols the
  // code becomes empty.
  EXPECT_EQ(f.Response_Code, u"");
  for (const std::u16string* t :
       {&f.Transaction_SN, &f.RRN, &f.Trace_Number, &f.Card_Number, &f.Shomare_Hesab})
    EXPECT_EQ(*t, fresh);
  // The result method after the cancel: the cancel's text, the fresh texts.
  std::array<std::u16string, 10> out;
  out.fill(u"host");
  // After a cancel, the result method returns the cancel text and the reset texts, not the
  // previous sale's.
  EXPECT_EQ(Result(out), kCancelWaitText);
  EXPECT_EQ(out[0], u"");
  EXPECT_EQ(out[9], fresh);
}

TEST_P(BehpardakhtPurchaseTest, RefusedPurchasesSendNothing) {
  struct Case {
    const char* name;
    std::u16string amount;
    int16_t port;
    bool refused1, refused3;
  };
  // Protocol 1 accepts negative and very long amounts that protocol 3 refuses. 199 digits need 100
  // bytes at two BCD digits per byte, one byte past 99. A 480-digit amount overflows the message
  // buffer under both protocols.
  const Case cases[] = {
      {"port 0", u"1", 0, true, true},
      {"port 4", u"1", 4, true, true},
      {"negative amount", u"-1000", 2, false, true},
      {"amount over 99 BCD bytes", std::u16string(199, u'1'), 2, false, true},
      {"request longer than the message buffer", std::u16string(480, u'1'), 2, true, true},
  };
  for (const Case& c : cases) {
    const size_t before = terminal.seen().size();
    const bool refused = Protocol1() ? c.refused1 : c.refused3;
    ctx.CancelAt(ctx.clock.TickCount() + 10000);  // ends the wait of one not refused
    EXPECT_EQ(Buy(c.amount, c.port), !refused) << c.name;
    if (refused) {
      // A refused purchase adds nothing to what the terminal saw.
      EXPECT_EQ(terminal.seen().size(), before) << c.name;
    }
  }
  // The port's low byte counts: 258 is port 2.
  ctx.on_pump = nullptr;
  // 258 is 256 + 2, so the low byte gives port 2.
  ASSERT_TRUE(Buy(u"1", 258));
  EXPECT_EQ(ctx.sent.back().port, 2);
}

TEST_P(BehpardakhtPurchaseTest, NoBoxFoundYet) {
  // Protocol 1 checks for a box before its ready query. It refuses without sending anything and
  // without the reset a sent request does, so the old texts remain.
  ctx.device_ready = false;
  if (Protocol1()) {
    SetAllTexts(results.Of<BehpardakhtSlots>().result, u"old");
    EXPECT_FALSE(Buy());
    EXPECT_TRUE(ctx.sent.empty());
    EXPECT_EQ(results.Of<BehpardakhtSlots>().result.RRN, u"old");
  } else {
    // Protocol 3 does not ask.
    EXPECT_TRUE(Buy());
    EXPECT_EQ(Kinds(), Exchange());
  }
}

TEST_P(BehpardakhtPurchaseTest, FailedDeliveryReturnsFalse) {
  // Delivery fails before any wait, so false comes back and no tag is recorded.
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());  // no wait was started
}

TEST_P(BehpardakhtPurchaseTest, PurchaseInsideAWaitIsRefused) {
  terminal.fault = Fault::Garbage;
  bool nested = true, tried = false;
  size_t sent_before = 0;
  ctx.on_pump = [&] {
    // Tags count the waits entered. Protocol 1 waits once for the ready answer and again for the
    // result, so the nested call is tried only after the purchase's own wait has started.
    if (tried || ctx.tags.size() < (Protocol1() ? 2u : 1u)) return;
    tried = true;
    // Snapshot of what has been sent so far; the refused nested call must add nothing to it.
    sent_before = ctx.sent.size();
    nested = Buy(u"99");
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  EXPECT_FALSE(nested);
  EXPECT_EQ(ctx.sent.size(), sent_before);
  // The outer purchase ends through the cancel raised from the hook.
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, kCancelWaitText);
}

TEST_P(BehpardakhtPurchaseTest, ProtocolSwitchedBetweenPurchaseAndResult) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(results.Of<BehpardakhtSlots>().result.Response_Code, u"00");
  // The answer stays; the result method reads it again by the other protocol.
  SelectBehpardakhtProtocol(results, Protocol1() ? 3 : 1);
  std::array<std::u16string, 10> out;
  out.fill(u"host");
  const std::u16string text = Result(out);
  if (Protocol1()) {
    // Read as tags it has no code: no text, so the purchase's last text;
    // every field as that reading left it.
    EXPECT_EQ(text, kSuccess1);
    EXPECT_EQ(out[0], u"");
    EXPECT_EQ(out[3], u"");
  } else {
    // Read by fixed positions: its code characters are the bytes after the
    // length, which have no row.
    ASSERT_EQ(text.substr(0, kErrorWithCodeText.size()), kErrorWithCodeText);
    EXPECT_EQ(out[0], text.substr(kErrorWithCodeText.size()));
    // out[0] holds exactly the two-character code that the error text ends with.
    EXPECT_EQ(out[0].size(), 2u);
  }
}

// Test names end in Protocol1 or Protocol3.
INSTANTIATE_TEST_SUITE_P(Protocols, BehpardakhtPurchaseTest, ::testing::Values(1, 3),
                         [](const auto& info) { return "Protocol" + std::to_string(info.param); });

// Protocol 1's ready query.
class BehpardakhtReadyQueryTest : public ::testing::Test {
 protected:
  // Protocol 1 is fixed here because only it sends the ready query.
  BehpardakhtReadyQueryTest() { SelectBehpardakhtProtocol(results, 1); }
  bool Buy() {
    // Buys with integer amount 1000, then 5 and "abc", on port 1.
    return BehpardakhtPurchase(ctx, buffer, results, BehpardakhtBuyArgs(1000, 5, u"abc", 1));
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimBehpardakhtTerminal terminal{1};
  sim::IconvCodePage cp{"CP1256"};
  sim::TerminalExchange ctx{terminal, results, kBehpardakhtProvider.company, cp};
};

TEST_F(BehpardakhtReadyQueryTest, AcknowledgedQueryThenTheRequest) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(ctx.sent.size(), 2u);
  EXPECT_EQ(ctx.sent[0].message, "Ready?");
  // The first four digits equal the line's own length: 4 + 12 + 17 + 1 + 21 + 3 = 58. The amount
  // is zero-padded to 12 digits, 5 is padded to 17, and the text is preceded by 21 spaces.
  EXPECT_EQ(ctx.sent[1].message,
            "0058"
            "000000001000"
            "00000000000000005"
            "1" +
                std::string(21, ' ') + "abc");
  // The request is left in the message buffer from slot 0.
  EXPECT_EQ(std::string(buffer.slot.begin(), buffer.slot.begin() + 58), ctx.sent[1].message);
  // The ready answer was recorded as an acknowledgement.
  EXPECT_TRUE(ctx.AckSeen());
}

TEST_F(BehpardakhtReadyQueryTest, UnansweredQueryGivesFalseAfterASecond) {
  terminal.fault = sim::BehpardakhtFault::NoAck;
  // done is preset, so the check below shows that an unanswered query leaves it alone.
  results.Of<BehpardakhtSlots>().done = true;
  const uint32_t start = ctx.clock.TickCount();
  EXPECT_FALSE(Buy());
  const uint32_t spent = TickDiff(ctx.clock.TickCount(), start);
  EXPECT_GE(spent, 1000u);
  // The query waits about a second of virtual time before giving up.
  EXPECT_LT(spent, 1100u);
  ASSERT_EQ(ctx.sent.size(), 1u);  // only the query
  EXPECT_EQ(ctx.sent[0].message, "Ready?");
  // No purchase wait ran, so no text was stored.
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, u"");
  EXPECT_TRUE(results.Of<BehpardakhtSlots>().done);  // not touched
  EXPECT_FALSE(ctx.AckSeen());
}

TEST_F(BehpardakhtReadyQueryTest, AnyAnswerAcknowledges) {
  // The ready answer reaches the parser like any other: one it turns down
  // counts all the same.
  terminal.ready_reply = "x";
  // Any reply counts as acknowledgement, and the purchase then goes ahead normally.
  EXPECT_TRUE(Buy());
  EXPECT_EQ(ctx.sent.size(), 2u);
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, kSuccess1);
}

TEST_F(BehpardakhtReadyQueryTest, CancelDuringTheQueryEndsThePurchase) {
  terminal.fault = sim::BehpardakhtFault::NoAck;
  // The cancel falls 400 ms in, while the unanswered query is still waiting. The purchase returns
  // false with the cancel text, and the request is never sent.
  ctx.CancelAt(ctx.clock.TickCount() + 400);
  EXPECT_FALSE(Buy());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(ctx.sent.size(), 1u);
}

}  // namespace
}  // namespace qz
