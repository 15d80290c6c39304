// Requests built by the Sadad builders, decoded and answered by the
// simulated terminal, and the answers read back by the parser.
#include <gtest/gtest.h>

#include "control/providers/common/persian_calendar.h"
#include "control/providers/sadad/sadad.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminals/sadad_terminal.h"

namespace qz {
namespace {

using Kind = sim::SadadSeenRequest::Kind;
using std::string_literals::operator""s;

// Fixture run once per model. Purchase builds the model's request into the message buffer, hands
// the bytes to the simulated terminal, and returns the terminal's reply joined into one string.
class SadadTerminalTest : public ::testing::TestWithParam<int> {
 protected:
  std::string Purchase(std::u16string_view amount, std::u16string_view factor) {
    ByteWriter w(buffer.From(0));
    // Only the type 2 builder takes a clock; it gets the fixed `now`, so its date and time fields
    // are known in advance.
    const bool ok = GetParam() == 1 ? BuildSadadType1Purchase(w, cp, amount, factor)
                                    : BuildSadadType2Purchase(w, cp, amount, factor, now);
    EXPECT_TRUE(ok);
    return sim::Joined(terminal.Receive(w.Text()));
  }
  // ToAscii narrows each UTF-16 unit to one char, so it only suits ASCII text.
  std::string ToAscii(const std::u16string& t) { return std::string(t.begin(), t.end()); }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  sim::SimSadadTerminal terminal{GetParam()};
  // 2024-03-20 09:05:07, which is the first day of the Persian year 1403.
  LocalDateTime now{2024, 3, 20, 9, 5, 7};
  // The date and time texts the parser writes into a result; they do not come from the answer.
  ClockTexts clock{u"3/20/2024", u"9:05:07 AM"};
  SadadFields fields;
};

TEST_P(SadadTerminalTest, TerminalReadsWhatWasSent) {
  const std::string answer = Purchase(u"250000", u"4711");
  ASSERT_EQ(terminal.seen().size(), 1u);
  const sim::SadadSeenRequest& seen = terminal.seen().back();
  EXPECT_EQ(seen.problem, "");
  EXPECT_EQ(seen.kind, GetParam() == 1 ? Kind::Type1Purchase : Kind::Type2Purchase);
  EXPECT_EQ(seen.amount, "250000");
  EXPECT_EQ(seen.factor, "4711");
  // Only model 2 carries a date and time. 2024/03/20 becomes 1403/01/01, and the terminal sees it
  // as 14030101 without slashes; 09:05:07 goes as 090507.
  if (GetParam() == 2) {
    const auto persian = PersianDateText(u"2024/03/20");
    ASSERT_TRUE(persian.has_value());
    EXPECT_EQ(seen.persian_date, "14030101");
    EXPECT_EQ(ToAscii(*persian), "1403/01/01");
    EXPECT_EQ(seen.time, "090507");
  }
  EXPECT_FALSE(answer.empty());
}

TEST_P(SadadTerminalTest, SuccessfulPurchaseFillsTheResult) {
  // The parser must reach the same result whether or not an acknowledgement comes ahead of the
  // answer.
  for (bool ack_first : {false, true}) {
    terminal.ack_before_answer = ack_first;
    const std::string answer = Purchase(u"1500", u"7");
    ResetSadadResult(fields);
    const ParseOutcome out = ParseSadadAnswer(answer, fields, cp, clock);
    EXPECT_EQ(out.text, kSadadSuccessText) << ack_first;
    EXPECT_TRUE(out.consume_answer);
    const auto& sent = terminal.sent_fields();
    EXPECT_EQ(fields.Response_Code, u"00");
    // Positions 1 to 4 and 7 to 10 of the terminal's answer fields are checked here; positions 5
    // and 6 are not.
    EXPECT_EQ(ToAscii(fields.Amount), sent[1]);
    EXPECT_EQ(ToAscii(fields.Amount), "0000000001500");
    EXPECT_EQ(ToAscii(fields.Card_Number), sent[2]);
    EXPECT_EQ(ToAscii(fields.Proccessing_Code), sent[3]);
    EXPECT_EQ(ToAscii(fields.Transaction_Number), sent[4]);
    EXPECT_EQ(ToAscii(fields.RRN), sent[7]);
    EXPECT_EQ(ToAscii(fields.Approval_Code), sent[8]);
    EXPECT_EQ(ToAscii(fields.Terminal_ID), sent[9]);
    EXPECT_EQ(ToAscii(fields.Merchant_ID), sent[10]);
    // The date comes from clock, not from the answer's fields.
    EXPECT_EQ(fields.Transaction_Date, clock.date);
  }
}

TEST_P(SadadTerminalTest, FaultsGiveTheirTexts) {
  struct Case {
    sim::SadadFault fault;
    std::u16string text;
    bool consume;
    std::u16string response_code;
  };
  // A refusal or an unknown code ends the wait and sets Response_Code to -1. A short answer also
  // sets -1 but keeps waiting. Garbage neither ends the wait nor changes the "0" that
  // ResetSadadResult left. A terminal cancel sets 4.
  const Case cases[] = {
      {sim::SadadFault::Decline, u"موجودي کافي نيست51", true, u"-1"},
      {sim::SadadFault::UnknownCode, u" خطا در تراکنش کد خطا:99", true, u"-1"},
      {sim::SadadFault::ShortAnswer, u"", false, u"-1"},  // the wait goes on
      {sim::SadadFault::Garbage, u"", false, u"0"},
      {sim::SadadFault::TerminalCancel, u"لغو تراکنش", true, u"4"},
  };
  for (const Case& c : cases) {
    terminal.fault = c.fault;
    ResetSadadResult(fields);
    const std::string answer = Purchase(u"1500", u"7");
    ASSERT_FALSE(answer.empty());
    const ParseOutcome out = ParseSadadAnswer(answer, fields, cp, clock);
    EXPECT_EQ(out.text, c.text) << static_cast<int>(c.fault);
    EXPECT_EQ(out.consume_answer, c.consume) << static_cast<int>(c.fault);
    EXPECT_EQ(fields.Response_Code, c.response_code) << static_cast<int>(c.fault);
  }
  // Every cut of a success answer is read without harm, and none ends the wait
  // with a result of its own before the answer is long enough.
  terminal.fault = sim::SadadFault::None;
  const std::string whole = Purchase(u"1500", u"7");
  // Every prefix of the success answer is parsed. Prefixes of up to 250 bytes give no text; any
  // longer prefix gives the success text.
  for (size_t n = 0; n <= whole.size(); ++n) {
    SadadFields f;
    const ParseOutcome out = ParseSadadAnswer(std::string_view(whole).substr(0, n), f, cp, clock);
    EXPECT_EQ(out.text.empty(), n <= 250) << n;
  }
}

TEST_P(SadadTerminalTest, StatusRequestAndAcknowledgement) {
  ByteWriter w(buffer.From(0));
  ASSERT_TRUE(BuildSadadStatusRequest(w));
  const std::string reply = sim::Joined(terminal.Receive(w.Text()));
  EXPECT_EQ(terminal.seen().back().kind, Kind::Status);
  // Only model 1 acknowledges the status request.
  EXPECT_EQ(SadadAckSeen(reply), GetParam() == 1);
  // With NoAck the terminal returns no reply at all to the same status frame.
  terminal.fault = sim::SadadFault::NoAck;
  EXPECT_TRUE(terminal.Receive(w.Text()).empty());
}

TEST_P(SadadTerminalTest, TerminalRejectsDamagedRequests) {
  ByteWriter w(buffer.From(0));
  ASSERT_TRUE(GetParam() == 1 ? BuildSadadType1Purchase(w, cp, u"1500", u"7")
                              : BuildSadadType2Purchase(w, cp, u"1500", u"7", now));
  const std::string good = w.Text();
  std::string bad_lrc = good;
  // Flipping the low bit of the last byte breaks the LRC and leaves the rest of the frame intact.
  bad_lrc.back() ^= 0x01;
  std::string bad_amount = good;
  // Offset 9 (model 1) or 34 (model 2) lies inside the amount field, so a letter there is an
  // invalid amount.
  bad_amount[GetParam() == 1 ? 9 : 34] = 'x';
  // The same change is XORed into the LRC byte, so only the amount check can reject this frame.
  bad_amount.back() ^=
      static_cast<char>('x' ^ good[GetParam() == 1 ? 9 : 34]);  // keep the LRC right
  for (const std::string& r :
       {bad_lrc, good.substr(0, good.size() - 1), bad_amount, "\x02\x03\x01"s}) {
    EXPECT_TRUE(terminal.Receive(r).empty());
    EXPECT_EQ(terminal.seen().back().kind, Kind::Rejected);
    EXPECT_NE(terminal.seen().back().problem, "");
  }
  // A frame of the other model's dialect.
  ByteWriter other(buffer.From(0));
  // The builder of the opposite model is used, so a well-formed frame in the wrong dialect is also
  // rejected.
  ASSERT_TRUE(GetParam() == 2 ? BuildSadadType1Purchase(other, cp, u"1500", u"7")
                              : BuildSadadType2Purchase(other, cp, u"1500", u"7", now));
  EXPECT_TRUE(terminal.Receive(other.Text()).empty());
  EXPECT_EQ(terminal.seen().back().kind, Kind::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Models, SadadTerminalTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

}  // namespace
}  // namespace qz
