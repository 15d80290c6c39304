/*
 * Checks the Sadad request builders byte by byte, the answer parser and field reader, and the
 * small helpers: model choice, argument packing, port parsing, acknowledgement detection and code
 * texts. Requests are written through a ByteWriter over the message buffer, and expected frames
 * are assembled by hand. Their trailing check byte comes from the local Lrc. Answers are built
 * from an STX header, a SUB byte and NUL-spread text. They are fed to ParseSadadAnswer, which
 * fills SadadFields and reports a text and whether the answer ends the wait.
 */
#include "control/providers/sadad/sadad.h"

#include <gtest/gtest.h>

#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

// Lrc XORs every byte after the first (the STX), for example over the length, body and ETX, and
// returns the result as one byte to append to a hand-built frame.
std::string Lrc(const std::string& frame) {
  uint8_t x = 0;
  for (size_t i = 1; i < frame.size(); ++i) x ^= static_cast<uint8_t>(frame[i]);
  return std::string(1, static_cast<char>(x));
}

class SadadTest : public ::testing::Test {
 protected:
  std::string Type1(std::u16string_view amount, std::u16string_view factor, bool* ok = nullptr) {
    ByteWriter w(buffer.From(0));
    const bool built = BuildSadadType1Purchase(w, cp, amount, factor);
    if (ok) *ok = built;
    // A builder's result must match the writer's own state, so a refused frame also leaves the
    // writer failed.
    EXPECT_EQ(built, w.ok());
    return w.Text();
  }
  std::string Type2(std::u16string_view amount, std::u16string_view factor, bool* ok = nullptr) {
    ByteWriter w(buffer.From(0));
    const bool built = BuildSadadType2Purchase(w, cp, amount, factor, now);
    if (ok) *ok = built;
    EXPECT_EQ(built, w.ok());
    return w.Text();
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  LocalDateTime now{2024, 8, 2, 10, 20, 30};
  ClockTexts clock{u"8/2/2024", u"10:20:30 AM"};
  SadadFields fields;
};

TEST_F(SadadTest, StatusRequest) {
  ByteWriter w(buffer.From(0));
  ASSERT_TRUE(BuildSadadStatusRequest(w));
  EXPECT_EQ(w.Text(),
            "\x02"
            "006000"
            "\xF1\x03\xF4"s);
  // The frame is written from slot 0 and is 10 bytes long, so its LRC lands in slot 9.
  EXPECT_EQ(buffer.slot[9], 0xF4);
}

TEST_F(SadadTest, Type1PurchaseLayout) {
  const std::string r = Type1(u"1500", u"7");
  ASSERT_EQ(r.size(), 48u);
  // The amount is padded with nine NULs to 13 bytes (offsets 8 to 20). The invoice is padded with
  // spaces to 10 bytes (offsets 21 to 30). Total frame size is 48.
  std::string expected =
      "\x02"
      " 44"
      "000"
      "\x19"s +
      "1500" + std::string(9, '\0') + "7" + std::string(9, ' ') + "    " + "0200000000" +
      std::string(1, '\0') + "\x03";
  expected += Lrc(expected);
  EXPECT_EQ(r, expected);
  EXPECT_EQ(r.substr(8, 13), "1500"s + std::string(9, '\0'));  // bytes 9 to 21
  EXPECT_EQ(r.substr(21, 10), "7" + std::string(9, ' '));      // bytes 22 to 31
  // SadadLrc(r, 46) must agree with the trailing byte at index 47.
  EXPECT_EQ(SadadLrc(r, 46), static_cast<uint8_t>(r[47]));
}

TEST_F(SadadTest, Type2PurchaseLayout) {
  const std::string r = Type2(u"1500", u"12345");
  // The three-digit length is four less than the frame size: 81 gives 077. The invoice has a
  // two-digit length ("05"). The amount is zero-padded to 12. 2024-08-02 becomes 14030512 and
  // 10:20:30 becomes 102030.
  std::string expected =
      "\x02"
      "077"
      "300010101"
      "     "
      "001"
      "123456789"
      "05"
      "12345"
      "000000001500"
      "14030512"
      "102030"s +
      std::string(16, ' ') + "\x03";
  expected += Lrc(expected);
  EXPECT_EQ(r, expected);
  EXPECT_EQ(r.size(), 81u);
  // The Persian year turns on 1 Farvardin.
  now = {2025, 3, 21, 23, 59, 58};
  // With an empty invoice only its "00" length remains, so the amount sits at 32 to 43 and the
  // date and time start at 44. 2025-03-21 is 1 Farvardin 1404.
  EXPECT_EQ(Type2(u"1", u"").substr(44, 14), "14040101235958");
}

TEST_F(SadadTest, CallerTextsEnterThroughTheCodePage) {
  // An invoice number in Persian letters goes out in Windows-1256.
  const std::string r = Type2(u"10", u"کد");
  // Offset 30 holds the invoice length "02", followed by the two bytes the code page produced for
  // the two letters.
  EXPECT_EQ(r.substr(30, 4), "02\x98\xCF"s);
  // In type 1, the single letter's byte is followed by space padding.
  EXPECT_EQ(Type1(u"10", u"ک").substr(21, 2), "\x98 "s);
}

TEST_F(SadadTest, RequestsThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    int type;
    std::u16string amount, factor;
    bool ok;
    size_t size;
  };
  const std::u16string f99(99, u'9'), f100(100, u'9');
  // Limits shown here: type 1 amount up to 13, with the invoice cut to its first 10 characters;
  // type 2 amount up to 12 and invoice up to 99, as its length field has two digits. Empty type 2
  // texts give 76 bytes, five fewer than the 81 of invoice "12345".
  const Case cases[] = {
      {"type 1 amount of 13", 1, std::u16string(13, u'1'), u"1", true, 48},
      {"type 1 amount of 14", 1, std::u16string(14, u'1'), u"1", false, 0},
      {"type 1 invoice of 11 takes its first 10", 1, u"1", u"12345678901", true, 48},
      {"type 2 amount of 12", 2, std::u16string(12, u'1'), u"1", true, 77},
      {"type 2 amount of 13", 2, std::u16string(13, u'1'), u"1", false, 0},
      {"type 2 invoice of 99", 2, u"1", f99, true, 175},
      {"type 2 invoice of 100", 2, u"1", f100, false, 0},
      {"type 2 empty texts", 2, u"", u"", true, 76},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const std::string r =
        c.type == 1 ? Type1(c.amount, c.factor, &ok) : Type2(c.amount, c.factor, &ok);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(r.size(), c.size) << c.name;
  }
  EXPECT_EQ(Type1(u"1", u"12345678901").substr(21, 10), "1234567890");
  // 175 bytes minus 4 gives the length field 171.
  EXPECT_EQ(Type2(u"1", f99).substr(1, 3), "171");

  // Storage one byte short of the frame.
  std::array<uint8_t, 47> small{};
  ByteWriter w(small);
  EXPECT_FALSE(BuildSadadType1Purchase(w, cp, u"1500", u"7"));
  // The status frame needs 10 bytes, so 9 cannot hold it.
  std::array<uint8_t, 9> tiny{};
  ByteWriter s(tiny);
  EXPECT_FALSE(BuildSadadStatusRequest(s));
  // A date or time the request cannot write.
  for (LocalDateTime bad :
       {LocalDateTime{10000, 1, 1, 0, 0, 0}, LocalDateTime{2024, 13, 1, 0, 0, 0},
        LocalDateTime{2024, 0, 1, 0, 0, 0}, LocalDateTime{2024, 1, 0, 0, 0, 0},
        LocalDateTime{2024, 1, 1, 24, 0, 0}, LocalDateTime{2024, 1, 1, 0, 60, 0}}) {
    now = bad;
    bool ok = true;
    EXPECT_EQ(Type2(u"1", u"1", &ok), "");
    EXPECT_FALSE(ok);
  }
}

TEST_F(SadadTest, ModelsArgumentsAndPorts) {
  EXPECT_EQ(SadadModelOf(1), SadadModel::Type1);
  EXPECT_EQ(SadadModelOf(2), SadadModel::Type2);
  // Only 1 and 2 name a model; 0, 3, -1 and 257 give no value.
  for (int m : {0, 3, -1, 257}) EXPECT_FALSE(SadadModelOf(m).has_value()) << m;

  // Numbers are turned into their decimal texts as given, sign included: -7 becomes "-7".
  const SadadPurchaseArgs a = SadadBuyArgs(1500, -7, 1, 2);
  EXPECT_EQ(a.Amount, u"1500");
  EXPECT_EQ(a.FactorNO, u"-7");
  EXPECT_EQ(a.MessageID, u"1");
  EXPECT_EQ(a.PortNO, u"2");
  const SadadPurchaseArgs b = SadadBuy2Args(u"00150", u"A7", u"x", 3);
  EXPECT_EQ(b.Amount, u"00150");
  EXPECT_EQ(b.FactorNO, u"A7");
  EXPECT_EQ(b.PortNO, u"3");

  // PortFromText keeps the low byte of the number, so 258 (0x0102) gives 2. A text that is not all
  // digits gives no value.
  EXPECT_EQ(PortFromText(u"2"), 2);
  EXPECT_EQ(PortFromText(u"258"), 2);  // the low byte
  EXPECT_FALSE(PortFromText(u"2a").has_value());
  // 1 and 3 are bridge ports; 0 and 4 are not.
  EXPECT_TRUE(IsBridgePort(1) && IsBridgePort(3));
  EXPECT_FALSE(IsBridgePort(0) || IsBridgePort(4));

  ResetSadadResult(fields);
  // After a reset, every text field holds "0".
  for (std::u16string* t : fields.Texts()) EXPECT_EQ(*t, u"0");
}

// An answer: STX, a header, SUB and the given text after it.
std::string AnswerWith(const std::string& after_sub, size_t header = 30) {
  // The answer consists of STX, "006000", an 'R', a header of zeros (30 by default), SUB, and then
  // the text.
  return "\x02"
         "006000"
         "R"s +
         std::string(header, '0') + "\x1A" + after_sub;
}

std::string Spread(const std::string& text) {
  // Spread puts a NUL after each byte, which is how ASCII text looks in little-endian UTF-16.
  std::string out;
  for (char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

TEST_F(SadadTest, ParsesASuccessfulAnswer) {
  const std::string body =
      "0012"
      "0000000001500"
      "06037991234567890"
      "0000000"
      "1234567"
      "120000"
      "14030512"
      "0123456789012"
      "0654321"
      "012345678"
      "0987654321098765";
  // A four-character code is followed by fields of 13, 17, 7, 7, 6, 8, 13, 7, 9 and 16 characters,
  // 107 in all.
  ASSERT_EQ(body.size(), 107u);
  const std::string answer = AnswerWith(Spread(body) + std::string(2, '\0') +
                                        "\x03"
                                        "X");
  // 39 bytes up to SUB, plus 214 spread bytes, plus 4 more gives 257, above the 250 that a
  // complete answer needs.
  ASSERT_GT(answer.size(), 250u);
  ResetSadadResult(fields);
  const ParseOutcome out = ParseSadadAnswer(answer, fields, cp, clock);
  EXPECT_EQ(out.text, kSadadSuccessText);
  EXPECT_TRUE(out.consume_answer);
  EXPECT_EQ(fields.Response_Code, u"00");
  EXPECT_EQ(fields.Amount, u"0000000001500");
  EXPECT_EQ(fields.Card_Number, u"06037991234567890");
  EXPECT_EQ(fields.Proccessing_Code, u"0000000");
  EXPECT_EQ(fields.Transaction_Number, u"1234567");
  EXPECT_EQ(fields.RRN, u"0123456789012");
  EXPECT_EQ(fields.Approval_Code, u"0654321");
  EXPECT_EQ(fields.Terminal_ID, u"012345678");
  EXPECT_EQ(fields.Merchant_ID, u"0987654321098765");
  // Date and time come from clock, not from the answer's own date field.
  EXPECT_EQ(fields.Transaction_Date, clock.date);
  EXPECT_EQ(fields.Transaction_Time, clock.time);
}

TEST_F(SadadTest, FieldReaderDropsTheFieldThatRunsOut) {
  std::u16string text;
  // 107 letters cycling A to Z, so each field's slice can be told apart.
  for (int i = 0; i < 107; ++i) text.push_back(static_cast<char16_t>(u'A' + i % 26));
  SadadFields f;
  // With 109 characters all eleven fields fill: Amount from 4, Terminal_ID from 82, Merchant_ID
  // from 91 to 106.
  EXPECT_EQ(ParseSadadFields(text + u"xy", f, clock), kSadadSuccessText);
  EXPECT_EQ(f.Merchant_ID, text.substr(91, 16));
  EXPECT_EQ(f.Terminal_ID, text.substr(82, 9));
  EXPECT_EQ(f.Amount, text.substr(4, 13));

  SadadFields g;
  ParseSadadFields(text + u"x", g, clock);  // one character left after the eleventh
  EXPECT_EQ(g.Merchant_ID, u"");
  EXPECT_EQ(g.Terminal_ID, text.substr(82, 9));

  SadadFields h;
  // Amount ends at 17, but Card_Number would need characters up to 34, so it is left empty.
  // Response_Code is "00" whatever the first characters are.
  ParseSadadFields(text.substr(0, 20), h, clock);  // runs out inside the third field
  EXPECT_EQ(h.Amount, text.substr(4, 13));
  EXPECT_EQ(h.Card_Number, u"");
  EXPECT_EQ(h.Response_Code, u"00");

  SadadFields e;
  // Empty input yields empty fields, not the "0" that a reset gives.
  ParseSadadFields(u"", e, clock);
  EXPECT_EQ(e.Amount, u"");
}

TEST_F(SadadTest, AnswerCases) {
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    bool consume;
    std::u16string response_code;
  };
  // Acknowledgement frame: STX, "006000", ACK, ETX and two more bytes.
  const std::string ack =
      "\x02"
      "006000"
      "\x06\x03\x03\x0A"s;
  // Without STX the answer is only given up past 3000 bytes. An answer that stops at or just after
  // SUB is kept waiting. A refusal code takes its text from the table, while an unknown or
  // non-numeric code gets a generic text with the code appended.
  const Case cases[] = {
      {"code 00 not complete yet", AnswerWith(Spread("0012") + std::string(150, '\0')), u"", false,
       u"-1"},
      {"refusal code", AnswerWith(Spread("5100")), u"موجودي کافي نيست51", true, u"-1"},
      {"code without a row", AnswerWith(Spread("9900")), u" خطا در تراکنش کد خطا:99", true, u"-1"},
      {"code that is not a number", AnswerWith(Spread("5X00")), u" خطا در تراکنش کد خطا:5X", true,
       u"-1"},
      {"row 0 reached by a code other than 00", AnswerWith(" x0"),
       u"تراکنش با موفقيت انجام شده است 0", true, u"-1"},
      {"terminal cancel",
       "\x02"
       "006000"
       "\x04\x03\x03\x0A"s,
       u"لغو تراکنش", true, u"4"},
      {"status acknowledgement alone", ack, u"", true, u"0"},
      {"acknowledgement then a refusal", ack + AnswerWith(Spread("5100")), u"موجودي کافي نيست51",
       true, u"-1"},
      {"no SUB, neither ACK nor EOT",
       "\x02"
       "006000"
       "Q\x03\x03\x0A"s,
       u"", true, u"0"},
      {"STX too near the end",
       "abc\x02"
       "12345678"s,
       u"", false, u"0"},
      {"no STX", std::string(3000, 'a'), u"", false, u"0"},
      {"no STX, over 3000 bytes", std::string(3001, 'a'), u"", true, u"0"},
      {"SUB with two bytes after it", AnswerWith("0\0"s), u"", false, u"0"},
      {"SUB as the last byte", AnswerWith(""), u"", false, u"0"},
      {"empty", "", u"", false, u"0"},
  };
  for (const Case& c : cases) {
    SadadFields f;
    ResetSadadResult(f);
    const ParseOutcome out = ParseSadadAnswer(c.answer, f, cp, clock);
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(out.consume_answer, c.consume) << c.name;
    EXPECT_EQ(f.Response_Code, c.response_code) << c.name;
    // Where a code was read (-1), Proccessing_Code is cleared and the date comes from clock.
    // Otherwise Amount keeps its reset "0".
    if (c.response_code == u"-1") {
      EXPECT_EQ(f.Proccessing_Code, u"") << c.name;
      EXPECT_EQ(f.Transaction_Date, clock.date) << c.name;
    } else {
      EXPECT_EQ(f.Amount, u"0") << c.name;  // untouched
    }
  }
}

TEST_F(SadadTest, AcknowledgementCheck) {
  // The acknowledgement is found anywhere in the reply, even with bytes around it. It must be
  // complete: a copy missing its last byte is not enough.
  EXPECT_TRUE(
      SadadAckSeen("\x02"
                   "006000"
                   "\x06\x03\x03\x0A"s));
  EXPECT_TRUE(
      SadadAckSeen("zz\x02"
                   "006000"
                   "\x06\x03\x03\x0A"
                   "zz"s));
  EXPECT_FALSE(
      SadadAckSeen("\x02"
                   "006000"
                   "\x06\x03\x03"s));
  EXPECT_FALSE(SadadAckSeen(""));
}

TEST_F(SadadTest, CodeTextAppendsTheCodeAsReceived) {
  // The table row's text is followed by the code exactly as received; a code with no row gets the
  // generic error text instead.
  EXPECT_EQ(SadadCodeText(u"51"), u"موجودي کافي نيست51");
  EXPECT_EQ(SadadCodeText(u" 6"), u"اشکال در سيستم مرکزي 6");  // leading blanks are skipped
  EXPECT_EQ(SadadCodeText(u"--"), u" خطا در تراکنش کد خطا:--");
}

// The Sadad code table must pass the shared checks with 45 rows.
TEST(SadadCodeTables, RowsAndLookups) { test::ExpectCodeTable(kSadadCodes, 45); }

}  // namespace
}  // namespace qz
