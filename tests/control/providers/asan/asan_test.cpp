/*
 * Checks the Asan Pardakht request builder, argument conversion and answer parser directly, with
 * no terminal involved. The fixture's Request writes one purchase line through a ByteWriter over
 * the message buffer, using the CP1256 code page and a settable local time. Parse runs
 * ParseAsanAnswer against a sent message number and writes into a single AsanFields, so each case
 * can see which fields an answer touched. The cases cover exact request lines, requests that do
 * not fit, how malformed answers affect the text and the stored fields, the message-number check
 * and the code table's rows.
 */
#include "control/providers/asan/asan.h"

#include <gtest/gtest.h>

#include "control/providers/common/code_table.h"
#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

class AsanTest : public ::testing::Test {
 protected:
  // Builds into the message buffer from slot 0. Requiring the return value to equal w.ok() keeps
  // the two failure signals in step; a failed build yields empty text.
  std::string Request(std::u16string_view amount, std::u16string_view factor,
                      std::u16string_view message, bool* ok = nullptr) {
    ByteWriter w(buffer.From(0));
    const bool built = BuildAsanPurchase(w, cp, amount, factor, message, now);
    if (ok) *ok = built;
    EXPECT_EQ(built, w.ok());
    return w.Text();
  }
  // The default sent number "10" matches kAnswer's last field.
  ParseOutcome Parse(std::string_view answer, const std::string& sent = "10") {
    return ParseAsanAnswer(answer, sent, fields, cp);
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  LocalDateTime now{2024, 1, 2, 3, 4, 5};
  AsanFields fields;
};

TEST_F(AsanTest, RequestLines) {
  // The message argument follows the amount, the factor follows the timestamp, and a fixed "0"
  // closes the fields before the star.
  EXPECT_EQ(Request(u"1000", u"10", u"11"), "$PCBUY,1000,11,20240102030405,10,0*44\r\n");
  EXPECT_EQ(Request(u"1", u"3", u"2"), "$PCBUY,1,2,20240102030405,3,0*74\r\n");
  // Texts go out as given, through the ANSI code page.
  EXPECT_EQ(Request(u"-5", u"", u"پ"),
            "$PCBUY,-5,\x81"
            ",20240102030405,,0*DD\r\n"s);
  now = {2025, 12, 31, 23, 59, 58};
  // Offset 11 is where the timestamp starts: seven characters for "$PCBUY," plus two each for "7,"
  // and "9,".
  EXPECT_EQ(Request(u"7", u"8", u"9").substr(11, 14), "20251231235958");
}

TEST_F(AsanTest, RequestsThatDoNotFitAreRefused) {
  bool ok = true;
  // The full line is 39 bytes: 7 for "$PCBUY,", then 5, 3, 15, 3 and 1 for the fields, 3 for the
  // star part and 2 for CR LF. A 38-byte writer is therefore one byte short.
  std::array<uint8_t, 38> short_of_one{};
  ByteWriter w(short_of_one);
  EXPECT_FALSE(BuildAsanPurchase(w, cp, u"1000", u"10", u"11", now));
  // The bounded writer stops at the message buffer's limit, and a 480-digit amount passes that
  // limit.
  BoundedRequest limit(MessageBuffer::kMaxMessage);
  EXPECT_FALSE(BuildAsanPurchase(limit.writer(), cp, std::u16string(480, u'1'), u"10", u"11", now));
  // A five-digit year does not fit the timestamp field, so the build fails and the writer's text
  // is empty.
  now.year = 10000;
  EXPECT_EQ(Request(u"1", u"1", u"1", &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(AsanTest, ArgumentsAsDecimalTexts) {
  // Integers become signed decimal texts, while the port stays a number.
  const AsanPurchaseArgs a = AsanBuyArgs(-1000, 10, -11, 3);
  EXPECT_EQ(a.Amount, u"-1000");
  EXPECT_EQ(a.FactorNO, u"10");
  EXPECT_EQ(a.MessageID, u"-11");
  EXPECT_EQ(a.PortNO, 3);
  // The text form keeps its arguments as given, leading zeros included.
  EXPECT_EQ(AsanBuy2Args(u"0010", u"F", u"M", 1).Amount, u"0010");
}

// Nine fields follow "$POSBUY,", then ",*", two characters and CR LF.
constexpr char kAnswer[] = "$POSBUY,0,1000,123,456,0102,789,12345678,6037,10,*00\r\n";

TEST_F(AsanTest, AnswerFillsTheNineFields) {
  const ParseOutcome out = Parse(kAnswer);
  EXPECT_EQ(out.text, u"تراکنش با موفقيت انجام شد");
  EXPECT_FALSE(out.consume_answer);
  const std::array<std::u16string, 9> expected = {u"0",   u"1000",     u"123",  u"456", u"0102",
                                                  u"789", u"12345678", u"6037", u"10"};
  // Texts returns pointers to the nine fields in answer order.
  const auto texts = fields.Texts();
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(*texts[i], expected[i]) << i;
}

TEST_F(AsanTest, AnswerCases) {
  struct Case {
    const char* name;
    std::string answer;
    std::string sent;
    std::u16string text;
    std::u16string response_code, message_id;  // "untouched": nothing stored
  };
  // Every field is set to this marker before each case, so a field that still holds it was never
  // written by the parser.
  const std::u16string untouched = u"untouched";
  const std::string answer = kAnswer;
  // answer.substr(9) drops "$POSBUY,0", which is eight characters plus the one-digit code. The
  // lambda therefore swaps in another code and keeps the rest.
  auto with_code = [&](const std::string& code) { return "$POSBUY," + code + answer.substr(9); };
  const Case cases[] = {
      {"message number of another request", answer, "7",
       u"Message ID PC is: 7 ,but Message ID that POS send to PC is: 10", u"0", u"10"},
      {"refusal", with_code("51"), "10", u"موجودي کافي نيست", u"51", u"10"},
      {"cancelled", with_code("600"), "10", u"تراکنش توسط کاربر لغو شده است", u"600", u"10"},
      {"cable", with_code("603"), "10", u"کابل ارتباطي دستگاه با سوئيچ بانک قطع است", u"603",
       u"10"},
      {"amount", with_code("110"), "10", u"مبلغ وارد شده اشتباه است", u"110", u"10"},
      {"password", with_code("55"), "10", u"رمز اشتباه است", u"55", u"10"},
      {"00 is not 0", with_code("00"), "10", u" خطا در تراکنش کد خطا:00", u"00", u"10"},
      {"no CR LF", answer.substr(0, answer.size() - 2), "10", u"", untouched, untouched},
      {"LF CR", answer.substr(0, answer.size() - 2) + "\n\r", "10", u"", untouched, untouched},
      {"no $", answer.substr(1), "10", u"", untouched, untouched},
      {"no POSBUY,", "$POSBUY;0,1,*00\r\n", "10", u"", untouched, untouched},
      // The fields read are kept; the text stays empty.
      {"no ,* at the end", "$POSBUY,0,1000*41\r\n", "10", u"", u"0", untouched},
      {"text before the $", "  " + answer, "10", u" خطا در تراکنش کد خطا:  0", u"  0", u"10"},
      {"text between $ and POSBUY,", "$ab" + answer.substr(1), "10", u" خطا در تراکنش کد خطا:ab0",
       u"ab0", u"10"},
      // No field: the message check meets the Message_ID as it was.
      {"no fields before *", "$POSBUY,*00\r\n", "",
       u"Message ID PC is:  ,but Message ID that POS send to PC is: untouched", untouched,
       untouched},
      {"empty", "", "10", u"", untouched, untouched},
  };
  // Broken framing leaves both the text and the fields alone. Characters before the $, or between
  // $ and POSBUY, end up in the first field, which then matches no code.
  for (const Case& c : cases) {
    SetAllTexts(fields, untouched);
    const ParseOutcome out = Parse(c.answer, c.sent);
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(fields.Response_Code, c.response_code) << c.name;
    EXPECT_EQ(fields.Message_ID, c.message_id) << c.name;
  }
  // The cut field keeps what followed it.
  SetAllTexts(fields, untouched);
  Parse("$POSBUY,0,1000*41\r\n");
  // The cut field runs to the end of the input, CR LF included, and the later fields stay
  // untouched.
  EXPECT_EQ(fields.Amount, u"1000*41\r\n");
  EXPECT_EQ(fields.RRN, untouched);
}

TEST_F(AsanTest, FieldsPastTheNinthAreDropped) {
  // Fields after the ninth are ignored, so the ninth, "10", still matches.
  const ParseOutcome out = Parse("$POSBUY,0,1,2,3,4,5,6,7,10,x,y,*00\r\n");
  EXPECT_EQ(out.text, u"تراکنش با موفقيت انجام شد");
  EXPECT_EQ(fields.Message_ID, u"10");
  // Fewer than nine: the Message_ID the request emptied stays empty.
  SetAllTexts(fields, u"");
  // Only two fields are read, so Message_ID stays empty. The message-number text is then built
  // from the sent "10" and an empty terminal number.
  EXPECT_EQ(Parse("$POSBUY,0,1,*00\r\n").text, std::u16string(kAsanMessageIdPcText) + u"10" +
                                                   std::u16string(kAsanMessageIdButText) +
                                                   std::u16string(kAsanMessageIdPosText));
  // Persian text in a field arrives through the ANSI code page.
  Parse("$POSBUY,0,\xD1\xED\xC7\xE1,*00\r\n"s);
  EXPECT_EQ(fields.Amount, u"ريال");
}

TEST(AsanCodeTables, RowsAndLookups) {
  // There are six rows. "00" finds no row because codes are compared as text and it differs from
  // "0", so its lookup falls back to the error text with the code appended.
  test::ExpectTextCodeTable(kAsanCodes, 6,
                            {{u"600", u"تراکنش توسط کاربر لغو شده است"},
                             {u"00", u" خطا در تراکنش کد خطا:00"}});  // compared as text
}

}  // namespace
}  // namespace qz
