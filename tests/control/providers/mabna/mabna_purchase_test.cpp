// Mabna Card's request and result methods over the simulated exchange,
// which talks straight to the simulated terminal in virtual time.
#include <gtest/gtest.h>

#include <optional>

#include "control/exchange/exchange_types.h"
#include "control/providers/mabna/mabna_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/mabna_terminal.h"
#include "tests/sim/timed_terminal.h"

namespace qz {
namespace {

using Kind = sim::MabnaSeenRequest::Kind;
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kPurchaseName[] = u"خريد";

// Drives the request and result methods through a simulated exchange that sends straight to a
// timed terminal. Waits run on the exchange's virtual clock, and ctx records every sent message,
// wait tag and pause.
class MabnaPurchaseTest : public ::testing::Test {
 protected:
  // The defaults give a purchase (type 0) on port 2 with terminal 123, amount 5000, number 1 and
  // text abc.
  bool Send(int32_t trans_type = 0, int16_t port = 2) {
    return SendMabnaRequest(ctx, results, MabnaCardArgs(trans_type, 123, 5000, 1, u"abc", port));
  }
  std::u16string ResultMethod(std::array<std::u16string, 13>& out) {
    std::array<std::u16string*, 13> params;
    for (size_t i = 0; i < 13; ++i) params[i] = &out[i];
    return MabnaResultMethod(ctx, results, params);
  }

  ProviderResults results;
  sim::SimMabnaTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  // The clock lambda reads ctx, which is declared after this member. It is only called once a
  // request runs, when ctx exists, so the read must stay deferred.
  sim::TimedTerminal timed{terminal, [this] { return ctx.clock.TickCount(); }};
  sim::TerminalExchange ctx{timed, results, kMabnaProvider.company, cp};
};

// Checks the terminal's view of the 310 layout field by field: id padded to 8 digits, amount to
// 12, number to 6 and text to 24 with spaces.
TEST_F(MabnaPurchaseTest, RequestThenTheAcknowledgementThenTheRecord) {
  ASSERT_TRUE(Send());
  ASSERT_EQ(terminal.seen().size(), 1u);
  const sim::MabnaSeenRequest& s = terminal.seen()[0];
  EXPECT_EQ(s.kind, Kind::Layout310);
  EXPECT_EQ(s.type_code, "00");
  EXPECT_EQ(s.terminal, "00000123");
  EXPECT_EQ(s.amount, "000000005000");
  EXPECT_EQ(s.trans, "000001");
  EXPECT_EQ(s.text, "abc" + std::string(21, ' '));
  // One message on the requested port, with both extra header values 0.
  ASSERT_EQ(ctx.sent.size(), 1u);
  EXPECT_EQ(ctx.sent[0].port, 2);
  EXPECT_EQ(ctx.sent[0].extra1, 0);
  EXPECT_EQ(ctx.sent[0].extra2, 0);
  // The lone 'r' came first and kept the wait going; the record ended it.
  EXPECT_GT(ctx.tags.size(), 2u);
  for (const std::string& tag : ctx.tags) EXPECT_EQ(tag, "MABNA");
  // At least 700 virtual ticks pass before the record ends the wait. The slots are left done with
  // the success text, and ctx records no pauses.
  EXPECT_GE(ctx.clock.TickCount(), 700u);
  EXPECT_TRUE(results.Of<MabnaSlots>().done);
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kSuccess);
  EXPECT_TRUE(ctx.pauses.empty());
}

// The result method fills out in record order, with index 1 holding the purchase name instead of
// the 0200 code, and also writes that name back into the stored Message_Type.
TEST_F(MabnaPurchaseTest, ResultMethodNamesTheMessageTypeWhereItIsStored) {
  ASSERT_TRUE(Send());
  std::array<std::u16string, 13> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out, (std::array<std::u16string, 13>{u"POS APP 0001", kPurchaseName, u"00", u"00",
                                                 u"00000123", u"000000005000", u"000001",
                                                 u"6104337812345678   ", u"102030", u"14030512",
                                                 u"123456789012", u"654321", u"PS0000012345"}));
  EXPECT_EQ(results.Of<MabnaSlots>().result.Message_Type, kPurchaseName);
  // The next wait parses the same record again, and the next call names it
  // again; with nothing more to parse the stored name stays.
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out[1], kPurchaseName);
  // With the stored answer cleared there is nothing to parse, so the call returns the last text
  // and the name already stored.
  ctx.ClearLongAnswer();
  EXPECT_EQ(ResultMethod(out), kSuccess);  // the last text
  EXPECT_EQ(out[1], kPurchaseName);
  EXPECT_EQ(results.Of<MabnaSlots>().result.Message_Type, kPurchaseName);
}

// Trans types 0 to 3 each come back named by their message type, one send after another on the
// same fixture.
TEST_F(MabnaPurchaseTest, EveryTransactionNamesItsMessageType) {
  const std::u16string names[] = {u"خريد", u"مانده گيري", u"پرداخت قبوض", u"پرداخت خاص"};
  for (int32_t t = 0; t < 4; ++t) {
    ASSERT_TRUE(Send(t));
    std::array<std::u16string, 13> out;
    EXPECT_EQ(ResultMethod(out), kSuccess);
    EXPECT_EQ(out[1], names[t]) << t;
  }
}

// Versions 311 and 0 give the 247-byte older layout carrying the stored data block; only 310 gives
// the 76-byte one.
TEST_F(MabnaPurchaseTest, TheStoredVersionChoosesTheLayout) {
  for (int32_t version : {311, 0, 310}) {
    results.Of<MabnaSlots>().version = version;
    ASSERT_TRUE(Send());
    const sim::MabnaSeenRequest& s = terminal.seen().back();
    EXPECT_EQ(s.kind, version == 310 ? Kind::Layout310 : Kind::OlderLayout) << version;
    EXPECT_EQ(ctx.sent.back().message.size(), version == 310 ? 76u : 247u);
    if (version != 310) {
      EXPECT_EQ(s.data_block, mabna::kDataBlock);
    }
  }
  // The default is 310.
  EXPECT_EQ(ProviderResults{}.Of<MabnaSlots>().version, 310);
}

// Each case presets an earlier sale's texts and a cancel 30000 ticks ahead. A fault that ends the
// wait leaves its own text, and the others end with the cancel text. An application error gives
// the application row's text while the switch code stays 00. Approval_Code is 654321 only where
// the record's switch code was stored, so no earlier value survives.
TEST_F(MabnaPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    sim::MabnaFault fault;
    std::u16string text;
    std::u16string switch_code;
  };
  const Case cases[] = {
      {sim::MabnaFault::Decline, u"موجودي کافي نمي باشد", u"51"},
      {sim::MabnaFault::ApplicationError, u"No career", u"00"},
      {sim::MabnaFault::NotANumber, u"خطاي ارسال پيام", u"x1"},
      {sim::MabnaFault::RawText, u"POS BUSY", u""},  // nothing stored
      {sim::MabnaFault::UnknownSwitch, std::u16string(kCancelWaitText),
       u"02"},  // stored, no row: waits on
      {sim::MabnaFault::ShortRecord, std::u16string(kCancelWaitText), u""},
      {sim::MabnaFault::Silent, std::u16string(kCancelWaitText), u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    terminal.fault = c.fault;
    SetAllTexts(results.Of<MabnaSlots>().result, u"earlier sale");
    ctx.CancelAt(ctx.clock.TickCount() + 30000);
    // Send returns true whenever a text ended the wait, the cancel text included.
    EXPECT_TRUE(Send());  // a text ended the wait
    EXPECT_EQ(results.Of<MabnaSlots>().last_text, c.text);
    EXPECT_EQ(results.Of<MabnaSlots>().result.Switch_Response_code, c.switch_code);
    // Nothing of the earlier sale shows as this one's.
    EXPECT_EQ(results.Of<MabnaSlots>().result.Approval_Code,
              c.switch_code.empty() ? u"" : u"654321");
  }
}

// With 98 bytes of record the trace number arrives, but Approval_Code and Pos_Serial come out
// empty rather than the preset text. ParseMabnaAnswer alone keeps those two in mabna_test's
// 98-byte case.
TEST_F(MabnaPurchaseTest, A98ByteRecordLeavesApprovalCodeAndSerialEmptyNotTheEarlierSales) {
  terminal.record_size = 98;
  SetAllTexts(results.Of<MabnaSlots>().result, u"earlier sale");
  ASSERT_TRUE(Send());
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<MabnaSlots>().result.System_Trace_Number, u"123456789012");
  EXPECT_EQ(results.Of<MabnaSlots>().result.Approval_Code, u"");
  EXPECT_EQ(results.Of<MabnaSlots>().result.Pos_Serial, u"");
}

// Before any request there is nothing to parse: the text is empty and none of the host's 13 texts
// is overwritten.
TEST_F(MabnaPurchaseTest, ResultMethodWithNothingKeepsTheHostsTexts) {
  std::array<std::u16string, 13> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), u"");
  for (const auto& t : out) EXPECT_EQ(t, u"host");
  // A known code in the slots is not renamed either.
  results.Of<MabnaSlots>().result.Message_Type = u"0200";
  EXPECT_EQ(ResultMethod(out), u"");
  EXPECT_EQ(results.Of<MabnaSlots>().result.Message_Type, u"0200");
}

// Ports 0 and 4 fall outside 1 to 3, 256 is 0 by its low byte, and -1 is refused as well; none of
// them sends or waits.
TEST_F(MabnaPurchaseTest, RefusalsAndAFailedDelivery) {
  for (int16_t port : {0, 4, 256, -1}) EXPECT_FALSE(Send(0, port)) << port;
  EXPECT_TRUE(ctx.sent.empty());
  EXPECT_TRUE(ctx.tags.empty());
  // Port 259 is port 3 by its low byte.
  EXPECT_TRUE(Send(0, 259));
  EXPECT_EQ(ctx.sent.back().port, 3);

  ctx.tags.clear();
  // A failed delivery returns false before any wait starts (no tags) and leaves the done flag as
  // it was.
  ctx.delivery_fails = true;
  results.Of<MabnaSlots>().done = true;
  EXPECT_FALSE(Send());
  EXPECT_TRUE(ctx.tags.empty());
  EXPECT_TRUE(results.Of<MabnaSlots>().done);
  // No box is needed: Mabna Card's request does not test for one.
  ctx.delivery_fails = false;
  ctx.device_ready = false;
  EXPECT_TRUE(Send());
}

// While the silent terminal keeps the outer wait pumping, a second Send from the pump is refused
// and sends nothing. The pump then cancels, so the outer Send ends with the cancel text.
TEST_F(MabnaPurchaseTest, RequestInsideAWaitIsRefused) {
  terminal.fault = sim::MabnaFault::Silent;
  std::optional<bool> nested;
  ctx.on_pump = [&] {
    // Runs only once, and only after the outer wait has started tagging.
    if (nested || ctx.tags.empty()) return;
    const size_t before = ctx.sent.size();
    nested = Send();
    EXPECT_EQ(ctx.sent.size(), before);
    ctx.Cancel();
  };
  EXPECT_TRUE(Send());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kCancelWaitText);
}

// The table's purchase takes the common texts and sends on the common port 1, leaving the call's
// message buffer untouched.
TEST_F(MabnaPurchaseTest, ThroughTheProviderTable) {
  const ProviderEntry& entry = *kMabnaProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  MessageBuffer buffer;
  ProviderCall call{ctx, buffer, results};
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"5000", u"123", u"abc", 1}));
  const sim::MabnaSeenRequest& s = terminal.seen().back();
  EXPECT_EQ(s.type_code, "00");
  EXPECT_EQ(s.terminal, "00000123");
  EXPECT_EQ(s.amount, "000000005000");
  EXPECT_EQ(s.trans, "000001");
  EXPECT_EQ(s.text, "abc" + std::string(21, ' '));
  EXPECT_EQ(ctx.sent.back().port, 1);
  // Built in storage of its own: the message buffer is not touched.
  EXPECT_EQ(buffer.slot, MessageBuffer{}.slot);

  // copy_common fills seven texts: switch code, card number, application code, trace number twice,
  // terminal id and serial.
  std::array<std::u16string, 7> out;
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  entry.copy_common(results, texts);
  EXPECT_EQ(out,
            (std::array<std::u16string, 7>{u"00", u"6104337812345678   ", u"00", u"123456789012",
                                           u"123456789012", u"00000123", u"PS0000012345"}));

  // After the slots are cleared, the table's parser, fed the terminal's own answer to the seen
  // request, fills them again, STAN included.
  results.Of<MabnaSlots>().result = {};
  EXPECT_EQ(entry.parser(call)(terminal.Answer(s)).text, kSuccess);
  EXPECT_EQ(results.Of<MabnaSlots>().result.STAN, u"000001");
}

}  // namespace
}  // namespace qz
