#include "control/providers/sayan/sayan.h"

#include <gtest/gtest.h>

#include "control/providers/common/provider_common.h"
#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

// An answer frame as a terminal writes it: head number, eleven characters,
// the trace with its length, eight characters, the date and time, then the
// RRN behind two "00" marks, the code and the closing.
std::string Answer(const std::string& head, const std::string& code,
                   const std::string& trace = "123456", const std::string& rrn = "987654321098") {
  const std::string n = (trace.size() < 10 ? "0" : "") + std::to_string(trace.size());
  const std::string k = (rrn.size() < 10 ? "0" : "") + std::to_string(rrn.size());
  return "\x10\x02"s + head + "00012345678" + n + trace + "00000001" + "140301123045" + "A4B7C9" +
         "00" + "6037****1234" + "00" + k + rrn + code + "\x03\x10";
}

class SayanTest : public ::testing::Test {
 protected:
  SayanParse Parse(const std::string& answer) {
    return ParseSayanAnswer(answer, fields, cp, ack_seen, acknowledged);
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  SayanFields fields;
  bool ack_seen = true, acknowledged = false;
};

TEST_F(SayanTest, PingAndPurchaseFrames) {
  ByteWriter ping(buffer.From(0));
  ASSERT_TRUE(BuildSayanPing(ping));
  EXPECT_EQ(ping.Text(),
            "\x10\x02"
            "0018"
            "00010700000004PING"
            "\x03\x10"s);
  EXPECT_EQ(ping.size(), 26u);

  const auto payload =
      LayOutRequest(buffer, 26, [&](ByteWriter& w) { return BuildSayanPayload(w, cp, u"1500"); });
  ASSERT_TRUE(payload);
  EXPECT_EQ(*payload,
            "\x10\x02"
            "1"
            "\x03\x10"
            "\x10\x02"
            "0042"
            "000200031000060000000004100012"
            "000000001500"
            "\x03\x10"s);
  EXPECT_EQ(payload->size(), 55u);
  EXPECT_EQ(buffer.slot[26], 0x10);  // laid out from slot 26
  EXPECT_EQ(buffer.slot[26 + 54], 0x10);

  // A 13-character amount goes whole; the length field stays 0042.
  ByteWriter w(buffer.From(26));
  ASSERT_TRUE(BuildSayanPayload(w, cp, u"1234567890123"));
  EXPECT_EQ(w.Text(),
            "\x10\x02"
            "1"
            "\x03\x10"
            "\x10\x02"
            "0042"
            "000200031000060000000004100012"
            "1234567890123"
            "\x03\x10"s);
}

TEST_F(SayanTest, AmountsBeyondTheBufferAreRefused) {
  auto fits = [&](size_t n) {
    return RequestFits(
        26, [&](ByteWriter& w) { return BuildSayanPayload(w, cp, std::u16string(n, u'1')); });
  };
  EXPECT_TRUE(fits(445));
  EXPECT_FALSE(fits(446));
  EXPECT_TRUE(fits(0));  // padded to twelve
}

TEST_F(SayanTest, SuccessAnswerFillsTheFields) {
  ack_seen = false;
  const SayanParse p = Parse(Answer("007", "000"));
  EXPECT_EQ(p.outcome.text, kSuccess);
  EXPECT_FALSE(p.outcome.consume_answer);
  EXPECT_EQ(fields.Response_Code, u"0");
  EXPECT_EQ(fields.Trace_Number, u"123456");
  EXPECT_EQ(fields.Date_Time, u"14/03/01 - 12:30:45");
  EXPECT_EQ(fields.RRN, u"987654321098");
  // The first frame end seen with the flag clear is not acknowledged.
  EXPECT_EQ(p.acknowledgements, 0);
  EXPECT_FALSE(acknowledged);
  EXPECT_TRUE(ack_seen);
  // The same answer again, the flag now set: acknowledged.
  EXPECT_EQ(Parse(Answer("007", "000")).acknowledgements, 1);
  EXPECT_TRUE(acknowledged);
}

TEST_F(SayanTest, AnswerCases) {
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    int acks;
    std::u16string response_code, trace;
  };
  const std::u16string kept = u"kept";
  const Case cases[] = {
      {"head 7, code 0", Answer("007", "000"), kSuccess, 1, u"0", u"123456"},
      {"head 5, code 0: stored, no text", Answer("005", "000"), u"", 1, u"0", u"123456"},
      {"head 3: nothing stored", Answer("003", "000"), u"", 1, kept, kept},
      {"head not a number", Answer("0x7", "000"), u"", 1, u"0", u"123456"},
      {"code 51", Answer("007", "051"), u"عدم موجودي کافي", 1, u"51", kept},
      {"code 104", Answer("007", "104"), u"کارت معتبر نمي باشد  يا درست خوانده نشده است", 1, u"104",
       kept},
      {"code 3 is not acknowledged", Answer("007", "003"), u" خطا در تراکنش کد خطا:3", 0, u"3",
       kept},
      {"code 199 is acknowledged", Answer("007", "199"), u" خطا در تراکنش کد خطا:199", 1, u"199",
       kept},
      {"code 200 is not", Answer("007", "200"), u" خطا در تراکنش کد خطا:200", 0, u"200", kept},
      {"code -12", Answer("007", "-12"), u" خطا در تراکنش کد خطا:-12", 1, u"-12", kept},
      {"code not a number", Answer("007", "0X0"), u"", 0, kept, kept},
      {"trace length not a number", Answer("007", "000").replace(16, 2, "xx"), u"", 1, kept, kept},
      {"RRN length not a number", Answer("007", "000").replace(66, 2, "ab"), u"", 1, kept, kept},
      {"no frame end", Answer("007", "000").substr(0, 60), u"", 0, kept, kept},
      {"frame end at the very start",
       "\x03\x10"
       "007"s,
       u"", 0, kept, kept},
      {"frame end after two bytes", "00\x03\x10"s, u"", 0, kept, kept},
      {"code 0 without the fixed places", "000\x03\x10"s, u"", 1, kept, kept},
      {"empty", "", u"", 0, kept, kept},
  };
  for (const Case& c : cases) {
    fields = {};
    fields.Response_Code = fields.Trace_Number = kept;
    ack_seen = true;
    acknowledged = false;
    const SayanParse p = Parse(c.answer);
    EXPECT_EQ(p.outcome.text, c.text) << c.name;
    EXPECT_EQ(p.acknowledgements, c.acks) << c.name;
    EXPECT_EQ(acknowledged, c.acks > 0) << c.name;
    EXPECT_EQ(fields.Response_Code, c.response_code) << c.name;
    EXPECT_EQ(fields.Trace_Number, c.trace) << c.name;
  }
}

TEST_F(SayanTest, SeveralFramesInOneAnswer) {
  // A PING's answer and a second frame end: with the flag clear only the
  // second is acknowledged; the last head number and code decide.
  ack_seen = false;
  const std::string ping_answer =
      "\x10\x02"
      "003"
      "PONG"
      "000"
      "\x03\x10"s;
  SayanParse p = Parse(ping_answer + Answer("007", "051"));
  EXPECT_EQ(p.acknowledgements, 1);
  EXPECT_EQ(p.outcome.text, u"عدم موجودي کافي");
  // The last opening frame carries head 3: no text, nothing stored, yet its
  // frame end is acknowledged.
  fields = {};
  p = Parse(Answer("007", "051") + ping_answer);
  EXPECT_EQ(p.acknowledgements, 2);
  EXPECT_EQ(p.outcome.text, u"");
  EXPECT_EQ(fields.Response_Code, u"");
  // A frame end whose code is not a number ends the parse; what the earlier
  // frame ends did stays.
  acknowledged = false;
  p = Parse(Answer("007", "000") + Answer("007", "abc") + Answer("007", "000"));
  EXPECT_EQ(p.acknowledgements, 1);
  EXPECT_TRUE(acknowledged);
  EXPECT_EQ(p.outcome.text, u"");
}

TEST_F(SayanTest, FixedPlacesReadOnlyWithinTheAnswer) {
  // A success frame cut at every length (and closed again) is read without
  // a byte past its end; what runs out reads short.
  const std::string whole = Answer("007", "000");
  for (size_t n = 0; n + 5 <= whole.size(); ++n) {
    SayanFields f;
    bool seen = true, ack = false;
    const std::string cut = whole.substr(0, n) + "000\x03\x10";
    const SayanParse p = ParseSayanAnswer(cut, f, cp, seen, ack);
    EXPECT_LE(f.Trace_Number.size(), 6u) << n;
    EXPECT_LE(f.RRN.size(), 12u) << n;
    EXPECT_TRUE(p.outcome.text.empty() || p.outcome.text == kSuccess) << n;
  }
  // A trace length longer than the answer takes what is there.
  fields = {};
  Parse(
      "\x10\x02"
      "007"
      "00012345678"
      "99"
      "12345"
      "000\x03\x10"s);
  EXPECT_EQ(fields.Response_Code, u"");  // the RRN length runs past the end
  fields = {};
  Parse(
      "\x10\x02"
      "007"
      "00012345678"
      "-1" +
      std::string(20, '1') +
      "00x00"
      "99"
      "123"
      "000\x03\x10"s);
  EXPECT_EQ(fields.Trace_Number, u"");           // a negative length takes nothing
  EXPECT_EQ(fields.RRN, u"123000\u0003\u0010");  // what the answer has of 99
  EXPECT_EQ(fields.Response_Code, u"0");
}

TEST_F(SayanTest, CodeTexts) {
  EXPECT_EQ(SayanCodeText(0, 7), kSuccess);
  EXPECT_EQ(SayanCodeText(0, 5), u"");
  EXPECT_EQ(SayanCodeText(41, 7), u"کارت معتبر نيست");
  EXPECT_EQ(SayanCodeText(100, 1), u"امکان برقراري ارتباط وجود ندارد");
  EXPECT_EQ(SayanCodeText(7, 7), u" خطا در تراکنش کد خطا:7");
}

TEST(SayanCodeTables, RowsAndLookups) { test::ExpectCodeTable(kSayanCodes, 7); }

}  // namespace
}  // namespace qz
