// Pasargad's request, result and cancel-transaction methods over the
// simulated exchange, which talks straight to the simulated terminal in
// virtual time.
#include <gtest/gtest.h>

#include <optional>

#include "control/exchange/exchange_types.h"
#include "control/providers/pasargad/pasargad_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/pasargad_terminal.h"

namespace qz {
namespace {

using Kind = sim::PasargadSeenRequest::Kind;

// The text of success code 0, which the purchases and the result method return.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

// The exchange context calls the simulated terminal directly on a virtual clock and records what
// was sent, the waits it started, and any pauses. The constructor points it at the fixture's
// buffer.
class PasargadPurchaseTest : public ::testing::Test {
 protected:
  PasargadPurchaseTest() { ctx.buffer = &buffer; }

  // Request number 1245, with the amount, the port and the transaction kind the case needs.
  static PasargadRequest Request(std::u16string amount = u"1500", int16_t port = 2,
                                 int16_t transaction = 0) {
    PasargadRequest r;
    r.Transaction_Type = transaction;
    r.RequestNO = u"1245";
    r.Amount_Charge = std::move(amount);
    r.PortNO = port;
    return r;
  }
  bool Buy(const PasargadRequest& r = Request()) {
    return PasargadPurchase(ctx, buffer, results, r);
  }
  // Builds one pointer per output text and returns the text the result method gives back.
  std::u16string ResultMethod(std::array<std::u16string, 11>& out) {
    std::array<std::u16string*, 11> params;
    for (size_t i = 0; i < 11; ++i) params[i] = &out[i];
    return PasargadResultMethod(ctx, results, params);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimPasargadTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  // Declared last: its initializer uses terminal, results and cp, and members are built in
  // declaration order.
  sim::TerminalExchange ctx{terminal, results, kPasargadProvider.company, cp};
};

// A plain purchase: one valid transaction with request 1245 and amount 1500, sent on port 2. The
// wait is tagged "PASARGAD", and the result is marked done with the success text.
TEST_F(PasargadPurchaseTest, PurchaseAnsweredByTheTerminalAndReadBack) {
  const uint32_t start = ctx.clock.TickCount();
  ASSERT_TRUE(Buy());
  ASSERT_EQ(terminal.seen().size(), 1u);
  const sim::PasargadSeenRequest& seen = terminal.seen()[0];
  EXPECT_EQ(seen.kind, Kind::Transaction);
  EXPECT_EQ(seen.type, 0);
  EXPECT_EQ(seen.body[0], "1245");
  EXPECT_EQ(seen.body[1], "1500");
  EXPECT_EQ(ctx.sent.back().port, 2);
  EXPECT_TRUE(ctx.pauses.empty());  // no handshake, no pause
  // The progress message of another code did not end the wait.
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), ctx.answer_delay_ms + terminal.answer_after_ms);
  // The first wait the purchase started carries the provider's tag.
  EXPECT_EQ(ctx.tags.front(), "PASARGAD");
  EXPECT_TRUE(results.Of<PasargadSlots>().done);
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);

  std::array<std::u16string, 11> out;
  // Every output starts as "host", so each of the 11 texts shows it was written.
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(
      out, (std::array<std::u16string, 11>{u"1245", u"000", u"000000001500", u"603799******1234",
                                           u"00042", u"14030512103", u"123456789012345",
                                           u"12345678", u"1234567890123456", u"PSG1.0", u"98765"}));
  EXPECT_EQ(ctx.tags.back(), "PASARGAD");
}

// Through the provider table, the common purchase's amount and number become the body's second and
// first fields. The other body fields stay empty, and the request goes out on port 3.
TEST_F(PasargadPurchaseTest, ThroughTheProviderTable) {
  const ProviderEntry& entry = *kPasargadProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"4321", u"text", 3}));
  const sim::PasargadSeenRequest& seen = terminal.seen().back();
  EXPECT_EQ(seen.kind, Kind::Transaction);
  EXPECT_EQ(seen.type, 0);
  EXPECT_EQ(seen.body, (std::array<std::string, 6>{"4321", "2500", "", "", "", ""}));
  EXPECT_EQ(ctx.sent.back().port, 3);
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);

  // POS_Response's seven texts: Action_Code and S_N keep the host's.
  std::array<std::u16string, 7> out;
  out.fill(u"host");
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  // Fills status, card, RRN, serial number and terminal number from the purchase's answer, and
  // leaves slots 2 and 6 as they were.
  entry.copy_common(results, texts);
  EXPECT_EQ(out,
            (std::array<std::u16string, 7>{u"000", u"603799******1234", u"host", u"123456789012345",
                                           u"00042", u"12345678", u"host"}));

  // The status is cleared first, so the parser's own write of "051" shows.
  results.Of<PasargadSlots>().result.Transaction_Status.clear();
  ASSERT_NE(entry.parser, nullptr);
  // The parser made for this call reads a transaction answer built by the terminal with status
  // 051, and returns that code's text.
  EXPECT_EQ(entry.parser(call)(terminal.TransactionAnswer("1", "051", "9")).text,
            u"عدم موجودي کافي");
  EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, u"051");
}

// Decline ends the wait and keeps its status. InvalidData and Cancelled end it with their own
// texts but write no field. ShortAnswer and OtherCode never end it, so the cancel 60 s later does,
// with the cancel text.
TEST_F(PasargadPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    sim::PasargadFault fault;
    std::u16string text;
    std::u16string status;  // the field after the purchase
  };
  const Case cases[] = {
      {sim::PasargadFault::Decline, u"عدم موجودي کافي", u"051"},
      {sim::PasargadFault::InvalidData, u"داده نامعتبر است", u""},
      {sim::PasargadFault::Cancelled, u"تراکنش لغو شده است", u""},
      {sim::PasargadFault::ShortAnswer, std::u16string(kCancelWaitText), u""},  // never complete
      {sim::PasargadFault::OtherCode, std::u16string(kCancelWaitText), u""},
  };
  for (const Case& c : cases) {
    // A successful purchase first: its status and card are not this one's.
    terminal.fault = sim::PasargadFault::None;
    // A successful purchase first, so a stale card or status would show if the next purchase did
    // not clear them.
    ASSERT_TRUE(Buy());
    ASSERT_EQ(results.Of<PasargadSlots>().result.Card_Number, u"603799******1234");
    terminal.fault = c.fault;
    // Without this cancel, the cases whose answer never completes would wait with no end.
    ctx.CancelAt(ctx.clock.TickCount() + 60000);
    EXPECT_TRUE(Buy()) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<PasargadSlots>().last_text, c.text) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, c.status)
        << static_cast<int>(c.fault);
    // An empty status means the answer wrote nothing: every field must be the empty text the
    // request left, not the earlier purchase's.
    if (c.status.empty()) {
      for (std::u16string* t : results.Of<PasargadSlots>().result.Texts())
        EXPECT_EQ(*t, u"") << static_cast<int>(c.fault);
    }
    ctx.on_pump = nullptr;
  }
}

// The terminal checks each frame's digest, so Kind::Transaction means the frame for each of the
// kinds 0 to 6 was whole and valid. ProcessType 1 then sends an inquiry whose type is
// Estelam_Type.
TEST_F(PasargadPurchaseTest, EachKindReachesTheTerminalWithAValidDigest) {
  for (int16_t type = 0; type <= 6; ++type) {
    PasargadRequest r = Request(u"1000", 1, type);
    r.Sharge_Code = u"99";
    r.Pass_Mojodi = u"1111";
    ASSERT_TRUE(Buy(r)) << type;
    EXPECT_EQ(terminal.seen().back().kind, Kind::Transaction) << terminal.seen().back().problem;
    EXPECT_EQ(terminal.seen().back().type, type);
  }
  PasargadRequest inquiry = Request(u"0", 1);
  inquiry.ProcessType = 1;
  inquiry.Estelam_Type = 3;
  ASSERT_TRUE(Buy(inquiry));
  EXPECT_EQ(terminal.seen().back().kind, Kind::Inquiry);
  EXPECT_EQ(terminal.seen().back().type, 3);
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);
}

// Each refused request sends nothing and leaves the last text as it was. The refusals are a port
// outside 1 to 3 (judged by its low byte), no box found yet, and a frame past 513 bytes.
TEST_F(PasargadPurchaseTest, RefusedRequestsSendNothing) {
  struct Case {
    const char* name;
    PasargadRequest request;
    bool device_ready;
  };
  const Case cases[] = {
      {"port 0", Request(u"1", 0), true},
      {"port 4", Request(u"1", 4), true},
      {"port 260: its low byte is 4", Request(u"1", 260), true},
      {"port -1", Request(u"1", -1), true},
      {"no box found yet", Request(u"1", 1), false},
      {"beyond the message buffer", Request(std::u16string(469, u'1'), 1), true},
  };
  results.Of<PasargadSlots>().last_text = u"earlier";
  for (const Case& c : cases) {
    ctx.device_ready = c.device_ready;
    EXPECT_FALSE(Buy(c.request)) << c.name;
    EXPECT_TRUE(ctx.sent.empty()) << c.name;
    EXPECT_EQ(results.Of<PasargadSlots>().last_text, u"earlier") << c.name;
  }
  // Port 257: its low byte, port 1, is used; the largest request goes out.
  ctx.device_ready = true;
  // 468 digits give a body of 477 bytes, so the frame is exactly 513. Port 257 goes out as port 1.
  EXPECT_TRUE(Buy(Request(std::u16string(468, u'1'), 257)));
  EXPECT_EQ(ctx.sent.back().port, 1);
  EXPECT_EQ(ctx.sent.back().message.size(), 513u);
}

// A failed delivery returns false before any wait is tagged.
TEST_F(PasargadPurchaseTest, FailedDeliveryReturnsFalse) {
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());  // no wait was started
}

// OtherCode keeps the purchase waiting. After 3 s, a pump step tries a second purchase, which is
// refused and sends nothing, then cancels the outer wait. The outer purchase still returns true,
// with the cancel text.
TEST_F(PasargadPurchaseTest, PurchaseInsideAWaitIsRefused) {
  terminal.fault = sim::PasargadFault::OtherCode;
  std::optional<bool> nested;
  size_t sent_before = 0;
  const uint32_t start = ctx.clock.TickCount();
  ctx.on_pump = [&] {
    if (nested || TickDiff(ctx.clock.TickCount(), start) < 3000) return;
    sent_before = ctx.sent.size();
    nested = Buy();
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(ctx.sent.size(), sent_before);
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kCancelWaitText);
}

// Cancelling the transaction resends the purchase's first 47 bytes on the given port. The terminal
// rejects them, so the call waits once for 4 s (under 4.1 s), and the purchase's fields and text
// stay.
TEST_F(PasargadPurchaseTest, CancelTransactionSendsTheLastMessageAgainAndWaitsOnce) {
  ASSERT_TRUE(Buy());
  const std::string purchase = ctx.sent.back().message;
  ASSERT_EQ(purchase.size(), 49u);
  const uint32_t start = ctx.clock.TickCount();
  EXPECT_TRUE(PasargadCancelTransaction(ctx, buffer, results, 1));
  ASSERT_EQ(ctx.sent.size(), 2u);
  EXPECT_EQ(ctx.sent.back().port, 1);
  EXPECT_EQ(ctx.sent.back().message, purchase.substr(0, 47));
  // The terminal reads no request in it and stays silent: one wait of 4 s.
  EXPECT_EQ(terminal.seen().back().kind, Kind::Rejected);
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 4000u);
  EXPECT_LT(TickDiff(ctx.clock.TickCount(), start), 4100u);
  // The fields and the last text are the purchase's still.
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<PasargadSlots>().result.Card_Number, u"603799******1234");

  // Refused: a port that is no bridge port, a delivery that failed.
  EXPECT_FALSE(PasargadCancelTransaction(ctx, buffer, results, 0));
  EXPECT_EQ(ctx.sent.size(), 2u);
  ctx.delivery_fails = true;
  const size_t waits = ctx.tags.size();
  // A failed delivery returns false and starts no wait.
  EXPECT_FALSE(PasargadCancelTransaction(ctx, buffer, results, 2));
  EXPECT_EQ(ctx.tags.size(), waits);
}

TEST_F(PasargadPurchaseTest, AnswerDuringTheCancelTransactionsWaitIsReadIntoTheFields) {
  // The host stops waiting before the terminal answers, then cancels the
  // transaction: the late answer is read, its text dropped.
  terminal.fault = sim::PasargadFault::Decline;
  // The terminal answers at 3 s, but the purchase's wait is cancelled at 1 s, so the answer
  // arrives while the later cancel-transaction call is waiting.
  terminal.answer_after_ms = 3000;
  ctx.CancelAt(ctx.clock.TickCount() + 1000);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, u"");
  ctx.on_pump = nullptr;
  EXPECT_TRUE(PasargadCancelTransaction(ctx, buffer, results, 2));
  EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, u"051");
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kCancelWaitText);
}

// At 500 ms, the purchase's pump cancels the transaction, and that call's own wait pumps too, so
// `called` keeps it to one. The terminal's answer at 1.5 s still ends the outer purchase, with
// success and status 000.
TEST_F(PasargadPurchaseTest, CancelTransactionFromInsideTheWaitingPurchase) {
  terminal.answer_after_ms = 1500;
  std::optional<bool> nested;
  bool called = false;
  const uint32_t start = ctx.clock.TickCount();
  ctx.on_pump = [&] {
    // Its own wait pumps too: called once.
    if (called || TickDiff(ctx.clock.TickCount(), start) < 500) return;
    called = true;
    nested = PasargadCancelTransaction(ctx, buffer, results, 2);
  };
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_TRUE(*nested);
  ASSERT_EQ(ctx.sent.size(), 2u);
  EXPECT_EQ(ctx.sent[1].message, ctx.sent[0].message.substr(0, 47));
  // The purchase went on waiting and ended with the terminal's answer.
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, u"000");
}

}  // namespace
}  // namespace qz
